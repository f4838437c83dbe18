// The least a window program does at a frame rate: a window of the game's size with the
// renderer the game asks for (accelerated, vsync), cleared and presented every frame, paced to
// 1/60 s the way the game's window loop paces itself. scripts/window-idle-cpu compares the
// game's idle CPU with this program's. With "copy" it also copies one opaque window-sized
// picture every frame: the floor of any program that shows a full picture each frame. With
// "surface" it uses no renderer: it fills the window's own surface (not through OpenGL) and
// hands it whole to the display every frame, the least a program showing its frames on the
// window surface does.
//
//   vorn_trivial_window SECONDS [copy|surface]
//
// Prints "frames N seconds S fps F renderer NAME" at the end.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "trivial_window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "trivial_window: window: %s\n", SDL_GetError());
        return 1;
    }
    const std::string mode = argc > 2 ? argv[2] : "";
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (mode == "surface") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const Uint64 start = SDL_GetPerformanceCounter();
        long frames = 0;
        for (bool quit = false; !quit;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) quit = true;
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            if ((now - start) / freq >= seconds) break;
            SDL_Surface* s = SDL_GetWindowSurface(window);
            if (!s) {
                std::fprintf(stderr, "trivial_window: surface: %s\n", SDL_GetError());
                return 1;
            }
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            SDL_UpdateWindowSurface(window);
            ++frames;
            const double spent = (SDL_GetPerformanceCounter() - now) / freq;
            const double rest = 1.0 / 60 - spent;
            if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
        }
        const double total = (SDL_GetPerformanceCounter() - start) / freq;
        std::printf("frames %ld seconds %.2f fps %.1f renderer surface\n", frames, total,
                    frames / total);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "trivial_window: renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* picture = nullptr;
    if (mode == "copy") {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (picture) SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    long frames = 0;
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if ((now - start) / freq >= seconds) break;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (picture) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
        const double spent = (SDL_GetPerformanceCounter() - now) / freq;
        const double rest = 1.0 / 60 - spent;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    const double total = (SDL_GetPerformanceCounter() - start) / freq;
    std::printf("frames %ld seconds %.2f fps %.1f renderer %s\n", frames, total, frames / total,
                info.name);
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
