// Escena: scene resources, tree field, picking, overlay, mode timer and fixed state of the
// demonstration.
#include "Escena.h"

#include "Apariencia.h"
#include "Fuentes_Bitmap.h"
#include "Impostores.h"
#include "Luces.h"
#include "Materiales.h"
#include "Modos_Arbol.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const float PASO_ANGULO = 0.05f; // radians per frame: a mode lasts about 5 s at 25 fps

// The light is the scene's (Apariencia), from the upper left front until modes 6 and 7 move
// it round a circle of this radius at height 4.
static const float RADIO_LUZ = 4.0f;

// Materials: the trees' is the scene's; then the marker's and the outline's red, green and blue
// of ambient, diffuse and specular; the alphas stay 1.
enum { MATERIAL_ARBOLES, MATERIAL_MARCA_LUZ, MATERIAL_CONTORNO, NUMERO_MATERIALES };
struct t_colores_material {
    float ambiente[3], difusa[3], especular[3];
};
static const t_colores_material COLORES_MARCAS[NUMERO_MATERIALES - MATERIAL_MARCA_LUZ] = {
    {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
    {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
};

// Pictures, in index order: the ground, then each tree's side view followed by its top view.
enum { TEXTURA_SUELO = 0, NUMERO_TEXTURAS = 7 };
static const char* const RUTAS_TEXTURAS[NUMERO_TEXTURAS] = {
    "Imagen/Arboles/Tierra_Cuarteada_2.jpg", "Imagen/Arboles/Arbol_1.png",
    "Imagen/Arboles/Arbol_1_Arriba.png",     "Imagen/Arboles/Arbol_2.png",
    "Imagen/Arboles/Arbol_2_Arriba.png",     "Imagen/Arboles/Arbol_3.png",
    "Imagen/Arboles/Arbol_3_Arriba.png",
};
static const int FILTRO_SUELO = 3;   // trilinear, with mipmaps
static const int FILTRO_ARBOLES = 1; // linear, one level

// Tree field: the three kinds taking turns in drawing order.
static const int TIPOS_ARBOL = 3;
static const int PRIMER_LADO = 1; // texture index of the first tree kind's side view

// Ground: 17 by 17 unit squares at y = -1, one picture each.
static const int CUADROS_SUELO = 17;
static const float BORDE_SUELO = 8.5f;
static const float ALTURA_SUELO = -1.0f;

static const float ANCHO_CONTORNO = 4.0f;

// The title is ISO-8859-1, one byte per glyph of the bitmap font: the accented letter is written
// as its byte (\xE1 for a with acute) so that it never becomes a two-byte UTF-8 sequence, which
// the font would draw as two glyphs. The modes' captions are the framework's (Modos_Arbol.h).
static const char* const TITULO_DEMO = "Pr\xE1"
                                       "ctica: 29";
static const int X_LEYENDA = 150; // the caption stands on the title's line, to its right

//----------------------------------------------------------------------------------------------
// Mode timer and fixed state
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
    Pon_Niebla_Escena();
}

//----------------------------------------------------------------------------------------------
// Resources
//----------------------------------------------------------------------------------------------

// Copies three floats; the fourth component of the destination is left as it is.
static void Copia3(float* destino, const float* origen) {
    for (int i = 0; i < 3; i++)
        destino[i] = origen[i];
}

// Compiles the unit quad: 2 by 2, centred in the local XY plane, facing +Z.
static void Compila_Cuadrado(const t_escena& e) {
    glNewList(e.lista_cuadrado, GL_COMPILE);
    e.materiales[MATERIAL_ARBOLES].activa();
    glBegin(GL_QUADS);
    Esquinas_Cuadrado();
    glEnd();
    glEndList();
}

// Compiles the ground: 289 unit squares seen from above, each carrying the whole picture.
static void Compila_Suelo(const t_escena& e) {
    glNewList(e.lista_suelo, GL_COMPILE);
    e.materiales[MATERIAL_ARBOLES].activa();
    e.texturas[TEXTURA_SUELO].activa();
    glBegin(GL_QUADS);
    for (int i = 0; i < CUADROS_SUELO; i++) {
        const float a = -BORDE_SUELO + i;
        for (int j = 0; j < CUADROS_SUELO; j++) {
            const float b = -BORDE_SUELO + 1.0f + j;
            glNormal3f(0.0f, 1.0f, 0.0f);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(a, ALTURA_SUELO, b);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(a + 1.0f, ALTURA_SUELO, b);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(a + 1.0f, ALTURA_SUELO, b - 1.0f);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(a, ALTURA_SUELO, b - 1.0f);
        }
    }
    glEnd();
    e.texturas[TEXTURA_SUELO].desactiva();
    glEndList();
}

// Compiles the outline: the unit quad's edges in 4-pixel red lines.
static void Compila_Contorno(const t_escena& e) {
    glNewList(e.lista_contorno, GL_COMPILE);
    glLineWidth(ANCHO_CONTORNO);
    e.materiales[MATERIAL_CONTORNO].activa();
    glBegin(GL_LINE_LOOP);
    Esquinas_Cuadrado();
    glEnd();
    e.materiales[MATERIAL_CONTORNO].desactiva();
    glEndList();
}

// Creates and fills the scene's objects, then compiles its static geometry.
void Crea_Escena(t_escena& e) {
    e.luces = new c_luz[1];
    Prepara_Luz_Escena(e.luces[0]);
    e.luces[0].direccional(GL_LIGHT0);

    e.materiales = new c_material[NUMERO_MATERIALES];
    Prepara_Material_Arboles(e.materiales[MATERIAL_ARBOLES]);
    for (int i = MATERIAL_MARCA_LUZ; i < NUMERO_MATERIALES; i++) {
        const t_colores_material& c = COLORES_MARCAS[i - MATERIAL_MARCA_LUZ];
        Copia3(e.materiales[i].ambiente, c.ambiente);
        Copia3(e.materiales[i].difusa, c.difusa);
        Copia3(e.materiales[i].especular, c.especular);
    }
    e.materiales[MATERIAL_MARCA_LUZ].emissive(1.0f, 1.0f, 0.0f);
    e.materiales[MATERIAL_CONTORNO].emissive(1.0f, 0.0f, 0.0f);

    // A picture that fails to load is reported by the loader; its trees draw untextured.
    e.texturas = new c_textura_2D[NUMERO_TEXTURAS];
    e.texturas[TEXTURA_SUELO].carga_2DMipmaps(RUTAS_TEXTURAS[TEXTURA_SUELO], FILTRO_SUELO);
    for (int i = TEXTURA_SUELO + 1; i < NUMERO_TEXTURAS; i++)
        e.texturas[i].carga_2D(RUTAS_TEXTURAS[i], FILTRO_ARBOLES);

    glListBase(0);
    e.lista_cuadrado = glGenLists(3);
    e.lista_suelo = e.lista_cuadrado + 1;
    e.lista_contorno = e.lista_cuadrado + 2;
    Compila_Cuadrado(e);
    Compila_Suelo(e);
    Compila_Contorno(e);
}

// Releases what Crea_Escena made, arrays from their last element to their first.
void Libera_Escena(t_escena& e) {
    glDeleteLists(e.lista_cuadrado, 3);
    e.lista_cuadrado = e.lista_suelo = e.lista_contorno = 0;
    delete[] e.texturas; // delete[] destroys the elements from the last to the first
    delete[] e.materiales;
    delete[] e.luces;
    e.texturas = nullptr;
    e.materiales = nullptr;
    e.luces = nullptr;
}

//----------------------------------------------------------------------------------------------
// One frame
//----------------------------------------------------------------------------------------------

// Places the light: fixed in modes 0 to 5, circling at a 45-degree elevation in modes 6 and 7.
static void Coloca_Luz(t_escena& e) {
    float* p = e.luces[0].posicion;
    if (e.modo <= 5) {
        Copia3(p, LUZ_DIRECCION_ESCENA);
    } else {
        p[0] = RADIO_LUZ * cosf(e.angulo);
        p[1] = RADIO_LUZ;
        p[2] = RADIO_LUZ * sinf(e.angulo);
    }
    // After the camera transform, so the direction is fixed in the scene.
    e.luces[0].posiciona();
}

// Draws one tree, already translated to its place, in the way of the current mode: the
// framework's, with the scene's square and the light as the point to face.
void Dibuja_Segun_Modo(const t_escena& e, c_textura_2D& lado, c_textura_2D& arriba) {
    t_dibujo_arbol dibujo;
    dibujo.cuadrado = e.lista_cuadrado;
    dibujo.lado = &lado;
    dibujo.arriba = &arriba;
    dibujo.punto = e.luces[0].posicion;
    Dibuja_Modo(e.modo, dibujo);
}

// Trees in the field.
int Numero_Arboles(const t_escena& e) {
    return e.arboles_lado * e.arboles_lado;
}

// Tree k stands in column k / side (along x) and row k % side (along z) of the grid.
void Posicion_Arbol(const t_escena& e, int k, float& x, float& z) {
    Posicion_En_Campo(e.arboles_lado, k, x, z);
}

// Draws tree k at its place. The kinds take turns from the first tree of every frame, so a
// tree keeps its kind from frame to frame; in the program's field of six a side the kind
// depends on z alone.
void Dibuja_Arbol(const t_escena& e, int k) {
    float x, z;
    Posicion_Arbol(e, k, x, z);
    const int lado = PRIMER_LADO + 2 * (k % TIPOS_ARBOL);
    glPushMatrix();
    glTranslatef(x, 0.0f, z);
    Dibuja_Segun_Modo(e, e.texturas[lado], e.texturas[lado + 1]);
    glPopMatrix();
}

// Draws the trees, each between two depth reads under the cursor: a tree that lowered the
// depth there has a fragment in front of everything drawn before it, so the last such tree in
// drawing order is the one seen under the cursor.
static void Dibuja_Campo(t_escena& e, const c_sdl_con_opengl& sdl) {
    e.hay_seleccion = false;
    const int arboles = Numero_Arboles(e);
    for (int k = 0; k < arboles; k++) {
        float profundidad_antes, profundidad_despues;
        sdl.profundidad(profundidad_antes);
        Dibuja_Arbol(e, k);
        sdl.profundidad(profundidad_despues);
        if (profundidad_antes > profundidad_despues) {
            e.hay_seleccion = true;
            Posicion_Arbol(e, k, e.seleccion_x, e.seleccion_z);
        }
    }
}

// Places the light, draws its marker and the ground.
void Dibuja_Luz_Y_Suelo(t_escena& e) {
    Coloca_Luz(e);
    glLineWidth(1.0f);
    e.materiales[MATERIAL_MARCA_LUZ].activa();
    e.luces[0].ver_direccional();
    glCallList(e.lista_suelo);
}

// Draws the frame's scene: light and its marker, ground, tree field with picking.
void Dibuja_Escena(t_escena& e, const c_sdl_con_opengl& sdl) {
    Dibuja_Luz_Y_Suelo(e);
    Dibuja_Campo(e, sdl);
}

// Outlines the picked tree with a red square parallel to the screen, in every mode.
void Dibuja_Contorno(const t_escena& e) {
    if (!e.hay_seleccion) return;
    glPushMatrix();
    glTranslatef(e.seleccion_x, 0.0f, e.seleccion_z);
    Impostor_Esferico();
    glCallList(e.lista_contorno);
    glPopMatrix();
}

//----------------------------------------------------------------------------------------------
// Overlay
//----------------------------------------------------------------------------------------------

// Writes the overlay in window coordinates and returns to the scene's 3D state.
void Superpone_Info(c_sdl_con_opengl* sdl, c_fuente_bitmap* fuente, int modo) {
    sdl->empieza_ortho_2D();
    sdl->ver_info(fuente, TITULO_DEMO);
    fuente->escribe_b_n(X_LEYENDA, 0, LEYENDAS_MODO[modo]);
    sdl->termina_ortho_2D();
}
