// The floor for the page's time to its first frame: raylib's window filling the page and a
// cleared screen, run by the browser as the game's frames are. Logs its first frame as the
// game does.
#include "raylib.h"

#include <emscripten.h>

namespace {

void BareFrame()
{
    static int frames = 0;
    BeginDrawing();
    ClearBackground(RAYWHITE);
    EndDrawing();
    if (++frames == 1) {
        EM_ASM({
            console.log('KORVENDAL: first frame drawn at ' + performance.now().toFixed(0) + ' ms');
            if (typeof window.korvendalStarted == 'function') window.korvendalStarted();
        });
    }
}

} // namespace

int main()
{
    InitWindow(EM_ASM_INT({ return window.innerWidth; }), EM_ASM_INT({ return window.innerHeight; }),
               "bare raylib page");
    emscripten_set_main_loop(BareFrame, 0, true);
    return 0;
}
