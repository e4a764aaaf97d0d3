// Entry point of "Vessa's Sunny Harbor". Until the game's application class exists it only
// names itself.
#include <cstdio>

int main()
{
    std::printf("Vessa's Sunny Harbor v1.21\n");
    return 0;
}
