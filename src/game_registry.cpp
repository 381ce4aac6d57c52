// Registers every type the game's scene files may name.
#include "game_registry.h"
