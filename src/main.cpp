/*
 * Starts App and gives its result as the exit code.
 */
#include "App.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return App::Get().Run();
}
