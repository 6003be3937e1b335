#include <cstdio>

int main()
{
    std::printf("Velkaro: a visual-novel game and its ADV engine.\n"
                "The engine's window and story are not in this build yet.\n");
    return 0;
}
