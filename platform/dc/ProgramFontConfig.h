#pragma once

// Points fontconfig at the fonts.conf beside the running program, which maps
// the Windows face names that the drawing code asks for ("黑体", "宋体",
// "楷体" …) onto installed fonts. Call before the QApplication exists; does
// nothing when the file is not there.
void UseProgramFontConfig();
