// Writes hivelink's manual page, made from the texts of its usage:
//   hivelink-makemanpage FILE

#include "HivelinkTool.h"

#include <cstdio>
#include <fstream>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hivelink-makemanpage FILE\n");
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << hivelink::HivelinkTool::manualPage();
    file.close();
    if (!file) {
        std::fprintf(stderr, "hivelink-makemanpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
