// Writes the manual pages of velomark and velomark-cli, made from the option
// table that also gives their --help:
//   velomark-makemanpages <folder>   creates <folder>/velomark.1 and velomark-cli.1

#include "options/CommandLine.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char* argv[])
{
    using namespace velomark;
    if (argc != 2) {
        std::fprintf(stderr, "usage: velomark-makemanpages FOLDER\n");
        return 2;
    }
    for (const Program program : {Program::Window, Program::Cli}) {
        const std::string path = std::string(argv[1]) + "/" + std::string(CommandLine::programName(program)) + ".1";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << CommandLine::manualPage(program);
        file.close();
        if (!file) {
            std::fprintf(stderr, "velomark-makemanpages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
