// Ejemplo_Minimo: the framework in one short program, to be read from top to bottom.
//
// A textured ground lit by one directional light through a material, a field of tree sprites
// that keep facing the camera (cylindrical impostors), the frame controller's status lines and a
// line of text of our own. The usual keys and mouse move the camera; Escape or closing the
// window quits, leaving the last frame in "Ejemplo_Minimo.BMP".
//
// Needs: only the files the framework installs (share/impostores/): run it from that folder or
// from a copy of it, since every path below is relative to the working directory.
#include "Datos.h"
#include "Fuentes_Bitmap.h"
#include "Impostores.h"
#include "Luces.h"
#include "Materiales.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Pictures of the framework's data folder (Datos.h), so that the program runs from any folder.
static const char* const RUTA_SUELO = "Imagen/Entorno/negative_y.jpg"; // the sky box's floor
static const char* const RUTA_SPRITE = RUTA_ICONO;                     // a small tree with alpha

static const float MEDIO_SUELO = 10.0f; // the ground is 20 by 20 units around the origin
static const float REPETICIONES = 5.0f; // times the ground picture repeats along each side
static const int ARBOLES_LADO = 5;      // sprites on a 5 by 5 grid, 2 units apart
static const float MEDIO_SPRITE = 1.0f; // sprites are 2 units high, standing on the ground
static const float ALTO_COPA = 1.25f;   // the height of a crown's centre (the icon's circle)

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// The ground: one quad facing up, its picture repeated.
static void Dibuja_Suelo(c_textura_2D& suelo, c_material& material) {
    material.activa();
    suelo.activa();
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-MEDIO_SUELO, 0.0f, MEDIO_SUELO);
    glTexCoord2f(REPETICIONES, 0.0f);
    glVertex3f(MEDIO_SUELO, 0.0f, MEDIO_SUELO);
    glTexCoord2f(REPETICIONES, REPETICIONES);
    glVertex3f(MEDIO_SUELO, 0.0f, -MEDIO_SUELO);
    glTexCoord2f(0.0f, REPETICIONES);
    glVertex3f(-MEDIO_SUELO, 0.0f, -MEDIO_SUELO);
    glEnd();
    suelo.desactiva();
    material.desactiva();
}

// The sprites, front row at z = 0. Each one is moved to its place, turned about its upright
// axis towards the screen, and drawn as a square in its local XY plane.
static void Dibuja_Sprites(c_textura_2D& sprite) {
    sprite.activa(); // the icon has alpha: the alpha test cuts out its transparent corners
    for (int i = 0; i < ARBOLES_LADO; i++) {
        for (int j = 0; j < ARBOLES_LADO; j++) {
            glPushMatrix();
            glTranslatef(2.0f * (i - ARBOLES_LADO / 2), MEDIO_SPRITE, -2.0f * j);
            Impostor_Cilindrico();
            glBegin(GL_QUADS);
            glNormal3f(0.0f, 0.0f, 1.0f);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(-MEDIO_SPRITE, -MEDIO_SPRITE);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(MEDIO_SPRITE, -MEDIO_SPRITE);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(MEDIO_SPRITE, MEDIO_SPRITE);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(-MEDIO_SPRITE, MEDIO_SPRITE);
            glEnd();
            glPopMatrix();
        }
    }
    sprite.desactiva();
}

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;

    // 1. The frame controller first: it opens the window and the OpenGL context that every
    //    other object needs, and it must outlive them all.
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    // The camera looks at the crown of the front middle tree, from above and behind.
    sdl->posicion_camara[1] = 2.5f;
    sdl->posicion_camara[2] = 6.0f;
    sdl->enfoque_camara[1] = ALTO_COPA;

    // 2. Resources, each owning OpenGL names.
    c_fuente_bitmap* fuente = new c_fuente_bitmap(Ruta_Datos(RUTA_FUENTE).c_str());
    c_textura_2D* suelo = new c_textura_2D;
    suelo->carga_2DMipmaps(Ruta_Datos(RUTA_SUELO).c_str(), 3); // trilinear: the ground recedes far
    c_textura_2D* sprite = new c_textura_2D;
    sprite->carga_2D(Ruta_Datos(RUTA_SPRITE).c_str(), 1);
    fuente->color_texto[0] = 255; // yellow text
    fuente->color_texto[1] = 255;
    fuente->color_texto[2] = 0;

    // 3. Light and material. The controller leaves GL_COLOR_MATERIAL on, which would make the
    //    material's ambient and diffuse colours follow glColor: switch it off to see the material.
    c_luz luz;
    luz.posicion[0] = 1.0f; // towards the light: up, right and forwards
    luz.posicion[1] = 2.0f;
    luz.posicion[2] = 1.0f;
    luz.direccional(GL_LIGHT0);
    c_material material;
    material.ambiente[0] = material.ambiente[1] = material.ambiente[2] = 0.4f;
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    // 4. The loop: begin the frame (clear, camera), draw, overlay, end (present, input, wait).
    do {
        sdl->empieza();
        luz.posiciona(); // positions are stored in eye space: send it after the camera moved
        Dibuja_Suelo(*suelo, material);
        Dibuja_Sprites(*sprite);

        sdl->empieza_ortho_2D();
        sdl->ver_info(fuente, "Ejemplo minimo");
        fuente->escribe(10, 440, "Un suelo, 25 impostores, una luz y un texto");
        sdl->termina_ortho_2D();
    } while (!sdl->termina());

    // 5. The last frame, then everything released before the controller, which goes last.
    Captura_Pantalla("Ejemplo_Minimo.BMP");
    delete sprite;
    delete suelo;
    delete fuente;
    delete sdl;
    return 0;
}
