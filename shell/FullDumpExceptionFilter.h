#pragma once

// The crash report of the main frame's creation, active until the frame
// installs its crash handler: "崩溃日志.dmp" in the data folder (the signal,
// the thread and the backtrace, never memory; mode 0600). A failing process
// cannot show a box any more, so the notice ("扫描仪驱动异常,已强制关闭！"
// while a scan is in the scanner library, else "操作受到影响,已强制关闭！")
// goes to standard error and into the report; then the process ends.
void InstallFullDumpExceptionFilter();
