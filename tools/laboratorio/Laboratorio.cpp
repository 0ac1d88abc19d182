// Laboratorio: the laboratory's resources and look (light, material, fog), and a row of its table
// drawing one tree or the field.
#include "Laboratorio.h"

#include "Apariencia.h"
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

// The look: the demonstration's light, trees' material and fog (the scene module's), and the
// fixed state (lighting on, no culling, the material's colours rather than glColor).
static void Pon_Aspecto(t_laboratorio& lab) {
    lab.luz = new c_luz;
    Prepara_Luz_Escena(*lab.luz);
    lab.luz->direccional(GL_LIGHT0);
    lab.material = new c_material;
    Prepara_Material_Arboles(*lab.material);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    Pon_Niebla_Escena();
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
