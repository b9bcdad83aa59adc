/*
 * Runs HivelinkTool on the command line without the program name, using cout and cerr, and turns
 * allocation failure into Failed.
 */
#include "HivelinkTool.h"

#include <iostream>
#include <new>

int main(int argc, char* argv[])
{
    try {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return hivelink::HivelinkTool(std::cout, std::cerr).run(arguments);
    } catch (const std::bad_alloc&) {
        std::cerr << "ERROR: Not enough memory.\n";
        return hivelink::HivelinkTool::Failed;
    }
}
