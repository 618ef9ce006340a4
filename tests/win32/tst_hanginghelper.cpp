// A picture helper that takes the game's request and never answers.
#include <windows.h>

int main()
{
    Sleep(INFINITE);
}
