#pragma once

// The kind of value a sheet cell holds. Blank is a cell that carries a format
// but no value; Empty is no cell at all.
enum class CellType { Empty, Number, String, Boolean, Blank, Error };
