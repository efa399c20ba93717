#pragma once

// The one main of the benchmark programs: the offscreen platform, the
// application and the run, with what a program asks for around them.
#include <DevService.h>
#include <ProgramFontConfig.h>
#include <ScratchEnvironment.h>

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <functional>

struct BenchmarkProgram {
    bool scratch = false;       // data and temporary folders in a scratch folder, removed at the end
    bool programFonts = false;  // the program's own font configuration
    // The stand-in service's sources and Python, unless the environment
    // names them; the stand-in is stopped at the end.
    const char* standInSources = nullptr;
    const char* standInPython = nullptr;
    // Set-up once the application exists; false runs nothing and fails.
    std::function<bool()> prepare = {};
};

inline void SetUnlessSet(const char* name, const char* value) {
    if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

inline int RunBenchmarkProgram(int argc, char** argv, const BenchmarkProgram& program) {
    if (program.scratch) ScratchEnvironment::Prepare();
    if (program.programFonts) UseProgramFontConfig();
    if (program.standInSources != nullptr) SetUnlessSet("BW_SOURCE_DIR", program.standInSources);
    if (program.standInPython != nullptr) SetUnlessSet("BW_PYTHON", program.standInPython);
    SetUnlessSet("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool ready = !program.prepare || program.prepare();
    if (ready) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (program.standInSources != nullptr) DevService::Instance().Stop();
    if (program.scratch) QDir(ScratchEnvironment::Root()).removeRecursively();
    return ready ? 0 : 1;
}
