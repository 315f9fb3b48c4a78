#pragma once
// Checks the level catalogue of a game manager against the templates, so that a name without a
// template, an empty list or a level missing its parts is found before anyone plays it.
#include <string>
#include <vector>

class GameManager;

namespace LevelCatalogue {

/// One line per fault, each naming the list, the entry and what is wrong; empty when sound.
std::vector<std::string> Check(const GameManager& manager);

}  // namespace LevelCatalogue
