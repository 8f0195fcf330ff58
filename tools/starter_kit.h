// The starter kit: a complete content folder of placeholders, one for every
// slot the menus have (six articles, forty poems, four stories, seventeen
// ANSI pieces, three pictures), with the issue file, the credits of the
// pieces and pictures, the seven built-in screens and a short module. Every
// placeholder says which slot it fills, where the reader shows it and what
// the slot holds, so the folder builds and runs as it stands and each file
// can be replaced one at a time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vlma1::tools {

// Writes the kit into `folder`, which must not exist yet or be empty: it is
// made beside it under a temporary name and renamed into place only when
// complete, so a failure leaves nothing. Returns the files written, relative
// to `folder`. Throws ContentError for a folder that holds something or a
// write that fails.
std::vector<std::string> WriteStarterKit(const std::filesystem::path& folder);

}  // namespace vlma1::tools
