// Escena: mode timer, the demonstration's fixed OpenGL state, and the overlay with its captions.
#include "Escena.h"

#include "Fuentes_Bitmap.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const float PASO_ANGULO = 0.05f; // radians per frame: a mode lasts about 5 s at 25 fps
static const float INICIO_NIEBLA = 10.0f;
static const float FIN_NIEBLA = 15.0f;
static const float COLOR_NIEBLA[4] = {0.8f, 0.8f, 0.8f, 0.0f};

// The texts are ISO-8859-1, one byte per glyph of the bitmap font: the accented letters are
// written as their bytes (\xE1 for a with acute, \xC9 for E with acute, \xCD for I with acute)
// so that they never become two-byte UTF-8 sequences, which the font would draw as two glyphs.
static const char* const TITULO_DEMO = "Pr\xE1"
                                       "ctica: 29";
static const int X_LEYENDA = 150; // the caption stands on the title's line, to its right

const char* const LEYENDAS_MODO[NUMERO_MODOS] = {
    "C0 CUADRADO  EN PLANO  XY",          "C1 CUADRADOS EN PLANOS XY, ZY",
    "C2 CUADRADOS EN PLANOS XY, ZY, XZ",  "C3 IMPOSTOR ESF\xC9RICO",
    "C4 IMPOSTOR CIL\xCDNDRICO ",         "C5 IMPOSTORES CIL\xCDNDRICOS ",
    "C6 IMPOSTOR ESF\xC9RICO A UN PUNTO", "C7 IMPOSTOR CILINDRICO A UN PUNTO",
};

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Advances the mode timer by one frame.
void Avanza_Modo(float& angulo, int& modo) {
    angulo -= PASO_ANGULO;
    if (angulo < 0.0f) {
        angulo = DOS_PI;
        modo = (modo + 1) % NUMERO_MODOS;
    }
}

// Replaces the frame controller's defaults with the demonstration's state; the loop never
// sets these again, so the viewer's toggles stay as the viewer leaves them.
void Fija_Estado_Demo() {
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glFogf(GL_FOG_START, INICIO_NIEBLA);
    glFogf(GL_FOG_END, FIN_NIEBLA);
    glFogfv(GL_FOG_COLOR, COLOR_NIEBLA);
}

// Writes the overlay in window coordinates and returns to the scene's 3D state.
void Superpone_Info(c_sdl_con_opengl* sdl, c_fuente_bitmap* fuente, int modo) {
    sdl->empieza_ortho_2D();
    sdl->ver_info(fuente, TITULO_DEMO);
    fuente->escribe_b_n(X_LEYENDA, 0, LEYENDAS_MODO[modo]);
    sdl->termina_ortho_2D();
}
