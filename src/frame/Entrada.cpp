// Entrada: keyboard, mouse and camera control of the frame controller.
//
// leer_teclado() runs once per frame from termina(): it drains the event queue (quit, wheel),
// then reads the key and mouse state (drags, held keys, toggles). ver_enfoque_camara() draws the
// marker at the camera target; profundidad() reads the depth buffer under the cursor.
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const float PASO_CAMARA = 0.2f;     // world units per frame for a held movement key
static const float PASO_RUEDA = 0.5f;      // world units per wheel notch
static const float PASO_FLECHA = 2.0f;     // degrees per frame for a held arrow key
static const float GRADOS_PIXEL = 0.25f;   // degrees (or units) per pixel of mouse drag
static const Uint32 PAUSA_CAMBIO_MS = 300; // so that a held toggle key toggles once per 300 ms

// Mouse button masks as SDL_GetMouseState reports them.
static const Uint8 SOLO_IZQUIERDO = SDL_BUTTON(SDL_BUTTON_LEFT);
static const Uint8 SOLO_DERECHO = SDL_BUTTON(SDL_BUTTON_RIGHT);

// A held key that moves one coordinate of the eye or of the target.
struct t_tecla_movimiento {
    SDLKey tecla;
    bool enfoque; // false: the eye (posicion_camara); true: the target (enfoque_camara)
    int eje;
    float paso;
};

static const t_tecla_movimiento TECLAS_MOVIMIENTO[] = {
    {SDLK_s, false, 2, -PASO_CAMARA}, {SDLK_x, false, 2, PASO_CAMARA},
    {SDLK_c, false, 0, PASO_CAMARA},  {SDLK_z, false, 0, -PASO_CAMARA},
    {SDLK_d, false, 1, PASO_CAMARA},  {SDLK_a, false, 1, -PASO_CAMARA},
    {SDLK_g, true, 1, PASO_CAMARA},   {SDLK_b, true, 1, -PASO_CAMARA},
    {SDLK_n, true, 0, PASO_CAMARA},   {SDLK_v, true, 0, -PASO_CAMARA},
    {SDLK_h, true, 2, PASO_CAMARA},   {SDLK_f, true, 2, -PASO_CAMARA},
};

// A held arrow key that turns the scene about one axis.
struct t_tecla_giro {
    SDLKey tecla;
    int eje;
    float paso;
};

static const t_tecla_giro TECLAS_GIRO[] = {
    {SDLK_UP, 0, -PASO_FLECHA},
    {SDLK_DOWN, 0, PASO_FLECHA},
    {SDLK_LEFT, 1, -PASO_FLECHA},
    {SDLK_RIGHT, 1, PASO_FLECHA},
};

// A key that toggles an OpenGL capability.
struct t_tecla_estado {
    SDLKey tecla;
    GLenum capacidad;
};

static const t_tecla_estado TECLAS_ESTADO[] = {
    {SDLK_j, GL_FOG},    {SDLK_m, GL_COLOR_MATERIAL}, {SDLK_l, GL_LIGHTING},
    {SDLK_1, GL_LIGHT0}, {SDLK_2, GL_LIGHT1},         {SDLK_3, GL_LIGHT2},
};

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// Brings a dragged angle back into range: one correction of each kind, strict comparisons.
static void Ajusta_Angulo(float& angulo) {
    if (angulo > 360.0f) angulo -= 360.0f;
    if (angulo < 0.0f) angulo += 360.0f;
}

// An arrow key corrects only on the side it moves towards.
static void Gira_Con_Flecha(float& angulo, float paso) {
    angulo += paso;
    if (paso < 0.0f && angulo < 0.0f) angulo += 360.0f;
    if (paso > 0.0f && angulo > 360.0f) angulo -= 360.0f;
}

// Switches an OpenGL capability to the other state.
static void Conmuta(GLenum capacidad) {
    if (glIsEnabled(capacidad))
        glDisable(capacidad);
    else
        glEnable(capacidad);
}

//----------------------------------------------------------------------------------------------
// Input
//----------------------------------------------------------------------------------------------

// Reads every pending event, then the key and mouse state, and applies them.
void c_sdl_con_opengl::leer_teclado() {
    // Phase 1: the whole queue, even after a quit request.
    while (SDL_PollEvent(&evento)) {
        switch (evento.type) {
        case SDL_KEYDOWN:
            if (evento.key.keysym.sym == SDLK_ESCAPE) salir = true;
            break;
        case SDL_QUIT:
            salir = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!teclas) break;
            if (evento.button.button == SDL_BUTTON_WHEELUP) posicion_camara[2] -= PASO_RUEDA;
            if (evento.button.button == SDL_BUTTON_WHEELDOWN) posicion_camara[2] += PASO_RUEDA;
            break;
        default:
            break;
        }
    }

    // Phase 2: the state as it is now.
    SDL_PumpEvents();
    teclado = SDL_GetKeyState(NULL);
    raton_botones = SDL_GetMouseState(&raton_x, &raton_y);
    SDL_GetRelativeMouseState(&raton_rel_x, &raton_rel_y);
    // A program with controls of its own reads the state above and nothing else acts.
    if (!teclas) return;

    // Drags count only with one button held alone.
    if (raton_botones == SOLO_IZQUIERDO) {
        rotacion[1] += raton_rel_x * GRADOS_PIXEL;
        rotacion[0] += raton_rel_y * GRADOS_PIXEL;
        Ajusta_Angulo(rotacion[1]);
        Ajusta_Angulo(rotacion[0]);
    } else if (raton_botones == SOLO_DERECHO) {
        rotacion[2] -= raton_rel_x * GRADOS_PIXEL;
        Ajusta_Angulo(rotacion[2]);
        posicion_camara[1] += raton_rel_y * GRADOS_PIXEL;
    }

    for (const t_tecla_movimiento& t : TECLAS_MOVIMIENTO) {
        if (!teclado[t.tecla]) continue;
        float* punto = t.enfoque ? enfoque_camara : posicion_camara;
        punto[t.eje] += t.paso;
    }
    if (teclado[SDLK_e]) {
        ver_enfoque = !ver_enfoque;
        SDL_Delay(PAUSA_CAMBIO_MS);
    }
    for (const t_tecla_giro& t : TECLAS_GIRO)
        if (teclado[t.tecla]) Gira_Con_Flecha(rotacion[t.eje], t.paso);
    // The key state is not refreshed during the pauses: every held toggle key acts.
    for (const t_tecla_estado& t : TECLAS_ESTADO) {
        if (!teclado[t.tecla]) continue;
        Conmuta(t.capacidad);
        SDL_Delay(PAUSA_CAMBIO_MS);
    }
}

// Draws the red marker at the camera target, over everything.
void c_sdl_con_opengl::ver_enfoque_camara() {
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(255, 0, 0);

    const float x = enfoque_camara[0], y = enfoque_camara[1], z = enfoque_camara[2];
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    glVertex3fv(enfoque_camara);
    glEnd();

    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(x - 0.2f, y + 0.2f, z);
    glVertex3f(x + 0.2f, y + 0.2f, z);
    glVertex3f(x + 0.2f, y - 0.2f, z);
    glVertex3f(x - 0.2f, y - 0.2f, z);
    glEnd();

    // The depth test is part of the enable group, not of the lighting group that is restored.
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
}

// Reads the depth buffer at the pixel under the mouse cursor.
void c_sdl_con_opengl::profundidad(float& valor) const {
    // Window rows count from the bottom, mouse rows from the top.
    glReadPixels(raton_x, alto - 1 - raton_y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &valor);
}
