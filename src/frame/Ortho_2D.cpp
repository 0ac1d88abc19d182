// Ortho_2D: the frame controller's 2D overlay and its status lines.
//
// empieza_ortho_2D() switches to one unit per window pixel, origin at the bottom-left, for text
// drawn over the finished 3D frame; termina_ortho_2D() switches back. Between them ver_info()
// writes the title and four status lines down the window's left edge with a bitmap font.
#include "SDL_con_OpenGL.h"

#include "Fuentes_Bitmap.h"

#include <SDL/SDL_opengl.h>

#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The state line's letters, in order: those of the keys that toggle each state.
static const char LETRAS_ESTADOS[] = "EML123J";
static const int NUMERO_ESTADOS = sizeof LETRAS_ESTADOS - 1;

//----------------------------------------------------------------------------------------------
// The overlay pair
//----------------------------------------------------------------------------------------------

// Saves colour material and lighting and sets the window-pixel projection for text.
void c_sdl_con_opengl::empieza_ortho_2D() {
    color_material_previo = glIsEnabled(GL_COLOR_MATERIAL) != GL_FALSE;
    iluminacion_previa = glIsEnabled(GL_LIGHTING) != GL_FALSE;
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, ancho, 0.0, alto, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

// Restores the 3D matrices and the saved enables. Depth test and 2D texturing are not saved:
// they end on and off, the frame controller's defaults.
void c_sdl_con_opengl::termina_ortho_2D() {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    if (!color_material_previo) glDisable(GL_COLOR_MATERIAL);
    if (iluminacion_previa) glEnable(GL_LIGHTING);
}

//----------------------------------------------------------------------------------------------
// Status lines
//----------------------------------------------------------------------------------------------

// Frame time: milliseconds from the frame's scheduled start to its wait, over the period. The
// difference is taken unsigned and read signed, so a late frame shows the period plus its delay.
char* c_sdl_con_opengl::info_t_espera_frames() {
    snprintf(texto_info, sizeof texto_info, "msg:%d/%d", static_cast<int>(t_frame - t_espera),
             static_cast<int>(t_frame));
    return texto_info;
}

// Mouse: position, motion since the last frame, button mask.
char* c_sdl_con_opengl::info_posicion() {
    snprintf(texto_info, sizeof texto_info, "Rpos %3d %3d Rrel %3d %3d Rb%u", raton_x, raton_y,
             raton_rel_x, raton_rel_y, static_cast<unsigned>(raton_botones));
    return texto_info;
}

// Scene rotation about X and Y in whole degrees. An angle far outside 0 to 360, written by an
// application, could need more than the buffer: snprintf cuts the line there.
char* c_sdl_con_opengl::info_rotacion() {
    snprintf(texto_info, sizeof texto_info, "%3.0f %3.0f", static_cast<double>(rotacion[0]),
             static_cast<double>(rotacion[1]));
    return texto_info;
}

// Rendering states, one position each, the letter when on and a blank when off. M and L are the
// scene's states saved by the last empieza_ortho_2D, not the ones the overlay forces; the lights
// and the fog are asked of OpenGL now.
char* c_sdl_con_opengl::info_estados() {
    const bool activos[NUMERO_ESTADOS] = {
        ver_enfoque,
        color_material_previo,
        iluminacion_previa,
        glIsEnabled(GL_LIGHT0) != GL_FALSE,
        glIsEnabled(GL_LIGHT1) != GL_FALSE,
        glIsEnabled(GL_LIGHT2) != GL_FALSE,
        glIsEnabled(GL_FOG) != GL_FALSE,
    };
    for (int i = 0; i < NUMERO_ESTADOS; i++)
        texto_info[i] = activos[i] ? LETRAS_ESTADOS[i] : ' ';
    texto_info[NUMERO_ESTADOS] = '\0';
    return texto_info;
}

// Writes the title and the four status lines at the left edge, from the top down, one line
// height apart. The height is that of the first font ever passed, whatever fonts come later.
void c_sdl_con_opengl::ver_info(c_fuente_bitmap* fuente, const char* titulo) {
    static const int alto = fuente->tam_letra;
    fuente->escribe_b_n(0, 0, titulo);
    fuente->escribe_b_n(0, alto, info_t_espera_frames());
    fuente->escribe_b_n(0, 2 * alto, info_posicion());
    fuente->escribe_b_n(0, 3 * alto, info_rotacion());
    fuente->escribe_b_n(0, 4 * alto, info_estados());
}
