// lineup: the game in a window (docs/controls.md).
#include "app/window/WindowGame.h"

#include <iostream>

int main(int argc, char** argv)
{
	return lineup::RunWindow(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
