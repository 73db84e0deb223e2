// lineup-kit: content tools ("lineup-kit help" lists them).
#include "app/common/KitCommands.h"

#include <iostream>

int main(int argc, char** argv)
{
	return lineup::RunKit(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
