#pragma once
// `slinghoops --print-save [PATH]`: a save file as JSON, its 17 fields by name in the
// order of the record, each grid as an array of rows.
#include <ostream>
#include <string>

// Prints the file at `path` to `out`, as it is, and returns 0; each value the game would
// not take as it stands gets a line on `err`. A file that cannot be read as a save gets
// the reason on `err` and a non-zero result.
int PrintSave(const std::string& path, std::ostream& out, std::ostream& err);
