#include <cstdio>

#include "main/GameInfo.h"

int main(int, char**)
{
    std::printf("%s\n", GetGameVersionText().c_str());
    return 0;
}
