// usuario: a program of a framework user's own kind, the way the guide tells one to write it.
//
// A window of its own (400 by 300, "Programa de usuario") with none of the built-in keys, the
// framework's files found in its data folder wherever the program is run, and start-up failures
// taken back rather than ending the process. It draws, inside the environment box, a red square
// lit by a light of its own, right of the centre, with the leaf picture left of it and a line of
// white text at the top left. Escape, or its own control (the Q key held through a whole frame),
// quits and leaves the last frame in the BMP named by USUARIO_CAPTURA (or "Usuario.BMP").
//
// What the tests ask of it, through the environment:
//   USUARIO_CARPETA      a data folder given with Fija_Carpeta_Datos
//   USUARIO_TECLAS       turns the built-in keys on after all
//   USUARIO_FUENTE_ANTES makes the font before the frame controller (a mistake it must hear of)
// Exit status: 0 after a quit, 3 when the frame controller did not start, 4 when the font did
// not load, 5 when the leaf picture did not.
#include "Arboles_3D.h"
#include "Datos.h"
#include "Entorno.h"
#include "Fuentes_Bitmap.h"
#include "Impostores.h"
#include "Luces.h"
#include "Materiales.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <cstdlib>

// Draws a square of side 1 about the local point (x, 0, 0), facing the viewer.
static void Cuadrado(float x) {
    glPushMatrix();
    glTranslatef(x, 0.0f, 0.0f);
    Impostor_Esferico();
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glPopMatrix();
}

// The program's own control: true once Q has been held at two reads of the input in a row, so
// that a whole frame was drawn after the first.
static bool Sale_Con_Q(const c_sdl_con_opengl* sdl, int& lecturas_q) {
    lecturas_q = sdl->teclado != NULL && sdl->teclado[SDLK_q] ? lecturas_q + 1 : 0;
    return lecturas_q >= 2;
}

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    if (getenv("USUARIO_CARPETA") != NULL) Fija_Carpeta_Datos(getenv("USUARIO_CARPETA"));
    const std::string ruta_fuente = Ruta_Datos(RUTA_FUENTE);
    if (getenv("USUARIO_FUENTE_ANTES") != NULL) {
        c_fuente_bitmap temprana(ruta_fuente.c_str(), false);
        if (!temprana.cargada) return 4;
    }

    t_ajustes_marco ajustes;
    ajustes.ancho = 400;
    ajustes.alto = 300;
    ajustes.titulo = "Programa de usuario";
    ajustes.teclas = getenv("USUARIO_TECLAS") != NULL;
    ajustes.sale_si_falla = false;
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl(ajustes);
    if (!sdl->iniciado) {
        delete sdl;
        return 3;
    }
    c_fuente_bitmap* fuente = new c_fuente_bitmap(ruta_fuente.c_str(), false);
    if (!fuente->cargada) {
        delete fuente;
        delete sdl;
        return 4;
    }
    fuente->alto_ventana = sdl->alto; // its lines counted down from this window's top
    c_entorno* entorno = new c_entorno(Ruta_Datos(RUTA_ENTORNO).c_str());
    c_textura_2D* hoja = new c_textura_2D;
    hoja->carga_2D(Ruta_Datos(RUTA_HOJA).c_str(), 1);

    // Its own lighting, which the L key must not turn off.
    c_luz luz;
    luz.direccional(GL_LIGHT0);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    c_material rojo;
    rojo.difusa[1] = rojo.difusa[2] = 0.0f;
    rojo.ambiente[1] = rojo.ambiente[2] = 0.0f;

    int lecturas_q = 0;
    do {
        sdl->empieza(Muestra_Entorno, entorno);
        luz.posiciona();
        rojo.activa();
        // Unlit, the square would take this current colour: blue.
        glColor3ub(0, 0, 255);
        Cuadrado(1.0f);
        rojo.desactiva();
        hoja->activa();
        Cuadrado(-1.0f);
        hoja->desactiva();

        sdl->empieza_ortho_2D();
        fuente->escribe(10, 10, "Usuario");
        sdl->termina_ortho_2D();
    } while (!sdl->termina() && !Sale_Con_Q(sdl, lecturas_q));

    const char* captura = getenv("USUARIO_CAPTURA");
    Captura_Pantalla(captura != NULL ? captura : "Usuario.BMP");
    const bool con_hoja = hoja->con_alfa;
    delete hoja;
    delete entorno;
    delete fuente;
    delete sdl;
    return con_hoja ? 0 : 5;
}
