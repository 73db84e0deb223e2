// lineup-headless: the game with no window, for tests, checks and benchmarks (docs/headless.md).
#include "app/common/HeadlessRunner.h"

#include <iostream>

int main(int argc, char** argv)
{
	std::ios::sync_with_stdio(false);
	return lineup::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
