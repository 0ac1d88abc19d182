// Ventana_SDL: the X window of this process's SDL window, the one that takes keys and mouse.
//
// Header only, so that the X input library itself does not depend on SDL; whoever asks for the
// SDL window links SDL already. SDL_syswm.h brings in Xlib, whose macros (None, Bool) clash with
// GoogleTest: include this after gtest.h.
#ifndef VENTANA_SDL_H
#define VENTANA_SDL_H

#include "Entrada_X.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

// The top-level X window of the open SDL window, or 0 when SDL has none.
inline t_ventana_x Ventana_SDL() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1) return 0;
    // Keys go to the top-level window, not to a drawing child. Classic SDL 1.2 draws into a
    // child of the window it hands to the window manager (wmwindow); sdl12-compat has one
    // top-level window, reports it as window and leaves wmwindow 0. Driving window 0 would send
    // the pointer to the screen's corner and the keyboard focus to nowhere.
    return info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
}

#endif
