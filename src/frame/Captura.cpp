// Captura: the screen capture, the window's picture saved as a 24-bit BMP file.
//
// OpenGL hands the frame over bottom row first, so the read-back is turned over with
// MirrorSurfaceX before SDL writes it; SDL's BMP writer stores the usual blue, green, red rows.
//
// Needs: OpenGL 1.x, SDL 1.2, the image module (Mirror).
#include "SDL_con_OpenGL.h"
#include "Mirror.h"

#include <SDL/SDL_opengl.h>

//----------------------------------------------------------------------------------------------
// Capture
//----------------------------------------------------------------------------------------------

// Reads the viewport from the current read buffer and writes it to ruta, top row first. A file
// that cannot be opened, or memory that runs out for the surfaces, leaves no file and no message.
void Captura_Pantalla(const char* ruta) {
    GLint vista[4];
    glGetIntegerv(GL_VIEWPORT, vista);
    // Bytes red, green, blue: the layout in which GL_RGB with GL_UNSIGNED_BYTE reads back.
    SDL_Surface* captura = SDL_CreateRGBSurface(SDL_SWSURFACE, vista[2], vista[3], 24, MASCARA_ROJO,
                                                MASCARA_VERDE, MASCARA_AZUL, 0);
    if (captura == NULL) return;

    // Rows padded to 4 bytes, as SDL pads the pitch of the surface.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, vista[2], vista[3], GL_RGB, GL_UNSIGNED_BYTE, captura->pixels);

    SDL_Surface* derecha = MirrorSurfaceX(captura);
    if (derecha != NULL) {
        // The writer closes the stream, and writes nothing when there is none.
        SDL_SaveBMP_RW(derecha, SDL_RWFromFile(ruta, "wb"), 1);
        SDL_FreeSurface(derecha);
    }
    SDL_FreeSurface(captura);
}
