// Ejemplo_Entorno: the environment box and its reflection cube map, as a framework user sets
// them up.
//
// Opens the frame controller's window, surrounds the scene with the six pictures under
// "Imagen/Entorno/" and draws three shiny spheres that mirror them. The frame controller's usual
// keys and mouse move the camera and turn the spheres; the box stays fixed in the world. Escape
// or closing the window quits.
//
// Needs: the frame controller and the environment; runs from the run directory.
#include "SDL_con_OpenGL.h"
#include "Datos.h"
#include "Entorno.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// A sphere of the scene: its centre, its radius and the colour its reflection is tinted with.
struct t_esfera {
    float centro[3];
    float radio;
    float color[3];
};

static const t_esfera ESFERAS[] = {
    {{-1.7f, 0.0f, 0.0f}, 0.6f, {1.0f, 1.0f, 1.0f}}, // chrome
    {{0.0f, 0.0f, 0.0f}, 0.9f, {1.0f, 0.8f, 0.4f}},  // gold
    {{1.7f, 0.0f, 0.0f}, 0.6f, {0.6f, 0.8f, 1.0f}},  // blue steel
};

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Compiles a unit sphere with smooth normals, which reflection mapping needs.
static unsigned int Compila_Esfera() {
    GLUquadric* cuadrica = gluNewQuadric();
    gluQuadricNormals(cuadrica, GLU_SMOOTH);
    unsigned int lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    gluSphere(cuadrica, 1.0, 48, 32);
    glEndList();
    gluDeleteQuadric(cuadrica);
    return lista;
}

// Draws the spheres with the environment's reflection.
static void Dibuja_Esferas(c_entorno* entorno, unsigned int esfera) {
    entorno->activa_cube_map();
    for (const t_esfera& e : ESFERAS) {
        glPushMatrix();
        glTranslatef(e.centro[0], e.centro[1], e.centro[2]);
        glScalef(e.radio, e.radio, e.radio);
        glColor3fv(e.color);
        glCallList(esfera);
        glPopMatrix();
    }
    entorno->desactiva_cube_map();
}

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;

    // The frame controller first: every other object needs its OpenGL context.
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    c_entorno* entorno =
        new c_entorno(Ruta_Datos(RUTA_ENTORNO).c_str()); // the framework's own faces
    entorno->crea_cube_map();
    // The spheres are scaled: their normals must be made unit length again.
    glEnable(GL_NORMALIZE);
    unsigned int esfera = Compila_Esfera();

    sdl->posicion_camara[0] = 0.0f;
    sdl->posicion_camara[1] = 0.5f;
    sdl->posicion_camara[2] = 5.0f;

    do {
        sdl->empieza(Muestra_Entorno, entorno);
        Dibuja_Esferas(entorno, esfera);
    } while (!sdl->termina());

    glDeleteLists(esfera, 1);
    delete entorno;
    delete sdl;
    return 0;
}
