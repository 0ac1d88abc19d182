// Laboratorio: the laboratory's resources and look (light, material, fog), and a row of its table
// drawing one tree or the field.
#include "Laboratorio.h"

#include "Horneado.h"
#include "Horneado_PNG.h"
#include "Luces.h"
#include "Materiales.h"
#include "Modos_Arbol.h"
#include "Reiluminado.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The demonstration's light, trees' material and fixed state, so that the ways are measured as
// the demonstration shows them: white light with a little ambient from the upper left front; a
// grey-ambient white material of shininess 4; fog from 10 to 15 in light grey, lighting on,
// colour material and culling off.
static const float LUZ_DIFUSA[3] = {1.0f, 1.0f, 1.0f};
static const float LUZ_AMBIENTE[3] = {0.3f, 0.3f, 0.3f};
static const float LUZ_POSICION[3] = {-4.0f, 4.0f, 4.0f};
static const float MATERIAL_AMBIENTE[3] = {0.6f, 0.6f, 0.6f};
static const float MATERIAL_DIFUSA_Y_ESPECULAR[3] = {1.0f, 1.0f, 1.0f};
static const float BRILLO_MATERIAL = 4.0f;
static const float INICIO_NIEBLA = 10.0f, FIN_NIEBLA = 15.0f;
static const float COLOR_NIEBLA[4] = {0.8f, 0.8f, 0.8f, 0.0f};

//----------------------------------------------------------------------------------------------
// Resources
//----------------------------------------------------------------------------------------------

// Bakes the side and top views of one kind into its slots (and PNG files); false when a file
// could not be written.
bool Hornea_Imagenes(t_laboratorio& lab, int tipo, const std::string& prefijo) {
    c_horneador lado, arriba;
    lado.ancho = lado.alto = arriba.ancho = arriba.alto = lab.lado_imagen;
    lado.luz = arriba.luz = lab.luz;
    // Seen from above and laid as the demonstration's crossed squares lay the top square (a
    // quarter turn about -y, then about -x): its right along +z, its up along +x, as the data
    // generator draws its own top pictures.
    arriba.direccion[1] = 1.0f;
    arriba.direccion[2] = 0.0f;
    arriba.arriba[0] = 1.0f;
    arriba.arriba[1] = 0.0f;
    const unsigned int lista = lab.arboles[tipo]->lista;
    // Albedo and normals first, the lit pictures last, so that pixeles holds those for the files.
    for (c_horneador* h : {&lado, &arriba}) {
        const int k = 2 * tipo + (h == &arriba);
        h->con_normales = true;
        if (h->hornea(lista)) {
            h->sube(lab.albedos[k]);
            h->sube_normales(lab.normales[k].id_textura);
        }
        h->con_normales = false;
    }
    if (lado.hornea(lista)) lado.sube(lab.imagenes[2 * tipo]);
    if (arriba.hornea(lista)) arriba.sube(lab.imagenes[2 * tipo + 1]);
    if (prefijo.empty()) return true;
    const bool lado_escrito = Escribe_PNG_Horneado(lado, (prefijo + "_lado.png").c_str());
    return Escribe_PNG_Horneado(arriba, (prefijo + "_arriba.png").c_str()) && lado_escrito;
}

// Copies three floats; the fourth component of the destination is left as it is.
static void Copia3(float* destino, const float* origen) {
    std::copy(origen, origen + 3, destino);
}

// The look: the light, the trees' material and the fixed state (fog, lighting, culling), as the
// demonstration has them. The one place a shared scene would replace.
static void Pon_Aspecto(t_laboratorio& lab) {
    lab.luz = new c_luz;
    Copia3(lab.luz->difusa, LUZ_DIFUSA);
    Copia3(lab.luz->ambiente, LUZ_AMBIENTE);
    Copia3(lab.luz->posicion, LUZ_POSICION);
    lab.luz->direccional(GL_LIGHT0);
    lab.material = new c_material;
    Copia3(lab.material->ambiente, MATERIAL_AMBIENTE);
    Copia3(lab.material->difusa, MATERIAL_DIFUSA_Y_ESPECULAR);
    Copia3(lab.material->especular, MATERIAL_DIFUSA_Y_ESPECULAR);
    lab.material->brillo = BRILLO_MATERIAL;
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glFogf(GL_FOG_START, INICIO_NIEBLA);
    glFogf(GL_FOG_END, FIN_NIEBLA);
    glFogfv(GL_FOG_COLOR, COLOR_NIEBLA);
}

// The picture slots, the relit drawing and the square in the trees' material.
static void Crea_Recursos(t_laboratorio& lab) {
    lab.imagenes = new c_textura_2D[2 * TIPOS_ARBOL_3D];
    lab.albedos = new c_textura_2D[2 * TIPOS_ARBOL_3D];
    lab.normales = new c_textura_2D[2 * TIPOS_ARBOL_3D];
    lab.reiluminado = new c_reiluminado;
    lab.lista_cuadrado = glGenLists(1);
    glNewList(lab.lista_cuadrado, GL_COMPILE);
    lab.material->activa();
    glBegin(GL_QUADS);
    Esquinas_Cuadrado();
    glEnd();
    glEndList();
}

// The resources and state, the trees and their pictures.
void Abre_Laboratorio(t_laboratorio& lab, c_sdl_con_opengl* sdl) {
    lab.sdl = sdl;
    Pon_Aspecto(lab);
    Crea_Recursos(lab);
    lab.hoja = new c_textura_2D;
    lab.hoja->carga_2D(RUTA_HOJA, 1);
    for (int t = 0; t < TIPOS_ARBOL_3D; t++) {
        lab.arboles[t] = new c_arbol_3D(t, SEMILLAS_ARBOL_3D[t], lab.hoja);
        Hornea_Imagenes(lab, t);
    }
}

// Releases in the reverse order of creation.
void Cierra_Laboratorio(t_laboratorio& lab) {
    for (int t = TIPOS_ARBOL_3D - 1; t >= 0; t--) {
        delete lab.arboles[t];
        lab.arboles[t] = nullptr;
    }
    delete lab.hoja;
    lab.hoja = nullptr;
    glDeleteLists(lab.lista_cuadrado, 1);
    lab.lista_cuadrado = 0;
    delete lab.reiluminado;
    delete[] lab.normales;
    delete[] lab.albedos;
    delete[] lab.imagenes;
    lab.reiluminado = nullptr;
    lab.normales = lab.albedos = nullptr;
    delete lab.material;
    delete lab.luz;
    lab.imagenes = nullptr;
    lab.material = nullptr;
    lab.luz = nullptr;
}

//----------------------------------------------------------------------------------------------
// A row drawing
//----------------------------------------------------------------------------------------------

// The tree in its own pushed matrix.
void Dibuja_Arbol_En(t_laboratorio& lab, const t_tecnica& t, int tipo, float x, float z) {
    glPushMatrix();
    glTranslatef(x, 0.0f, z);
    t.dibuja(lab, tipo, t.datos);
    glPopMatrix();
}

// Draws a field of lado by lado trees, the kinds taking turns as in the demonstration.
void Dibuja_Campo(t_laboratorio& lab, const t_tecnica& t, int lado) {
    if (t.prepara) t.prepara(lab, lado, -1, t.datos);
    for (int k = 0; k < lado * lado; k++) {
        float x, z;
        Posicion_En_Campo(lado, k, x, z);
        Dibuja_Arbol_En(lab, t, k % TIPOS_ARBOL_3D, x, z);
    }
}
