// Escena: mode timer and the demonstration's fixed OpenGL state.
#include "Escena.h"

#include <SDL/SDL_opengl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const float PASO_ANGULO = 0.05f; // radians per frame: a mode lasts about 5 s at 25 fps
static const float INICIO_NIEBLA = 10.0f;
static const float FIN_NIEBLA = 15.0f;
static const float COLOR_NIEBLA[4] = {0.8f, 0.8f, 0.8f, 0.0f};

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
