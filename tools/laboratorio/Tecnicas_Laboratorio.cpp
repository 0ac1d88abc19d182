// Tecnicas_Laboratorio: the true trees and the framework's ways, pre-lit and relit, as rows.
#include "Tecnicas_Laboratorio.h"

#include "Luces.h"
#include "Modos_Arbol.h"
#include "Texturas_2D.h"

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Texels of the leaf picture and of each baked picture, four bytes each.
static const double BYTES_HOJA = 64.0 * 64.0 * 4.0;

//----------------------------------------------------------------------------------------------
// Rows
//----------------------------------------------------------------------------------------------

// The true tree.
static void Dibuja_Verdad(t_laboratorio& lab, int tipo, void*) {
    lab.arboles[tipo]->dibuja();
}

// A way of the framework's (*datos), with the kind's baked pictures, facing the light.
static void Dibuja_Modo_Lab(t_laboratorio& lab, int tipo, void* datos) {
    t_dibujo_arbol dibujo;
    dibujo.cuadrado = lab.lista_cuadrado;
    dibujo.lado = &lab.imagenes[2 * tipo];
    dibujo.arriba = &lab.imagenes[2 * tipo + 1];
    dibujo.punto = lab.luz->posicion;
    static_cast<const t_modo_arbol*>(datos)->dibuja(dibujo);
}

// The framework's ways of drawing a tree with its pictures that the laboratory measures, in the
// order of its tables: a way added to the framework is one row here.
static const t_modo_arbol* const MODOS_MEDIDOS[] = {
    &MODOS_ARBOL[0], &MODOS_ARBOL[1], &MODOS_ARBOL[2], &MODOS_ARBOL[3],
    &MODOS_ARBOL[4], &MODOS_ARBOL[5], &MODOS_ARBOL[6], &MODOS_ARBOL[7],
};

// A way of the framework's (*datos) drawn relit: the kind's albedo and normal pictures, lit by
// the laboratory's light.
static void Dibuja_Modo_Reiluminado(t_laboratorio& lab, int tipo, void* datos) {
    t_dibujo_arbol dibujo;
    dibujo.cuadrado = lab.lista_cuadrado;
    dibujo.lado = &lab.albedos[2 * tipo];
    dibujo.arriba = &lab.albedos[2 * tipo + 1];
    dibujo.lado_normales = &lab.normales[2 * tipo];
    dibujo.arriba_normales = &lab.normales[2 * tipo + 1];
    dibujo.punto = lab.luz->posicion;
    dibujo.reiluminado = lab.reiluminado;
    static_cast<const t_modo_arbol*>(datos)->dibuja(dibujo);
}

// The ways the laboratory also measures relit: the best of the eight by the orbit's and the
// walk's IoU and colour (docs/calidad.md), the crossed squares with the top view.
static const t_modo_arbol* const MODOS_REILUMINADOS[] = {&MODOS_ARBOL[2]};

// The true trees and a row per way.
std::vector<t_tecnica> Tecnicas_Demostracion(const t_laboratorio& lab) {
    std::vector<t_tecnica> tecnicas;
    t_tecnica verdad;
    verdad.nombre = "verdad";
    verdad.descripcion = "the true 3D tree";
    verdad.dibuja = Dibuja_Verdad;
    verdad.referencia = true;
    for (const c_arbol_3D* a : lab.arboles)
        verdad.triangulos += static_cast<float>(a->triangulos) / TIPOS_ARBOL_3D;
    verdad.bytes_textura = BYTES_HOJA;
    tecnicas.push_back(verdad);
    const double bytes_imagen = 4.0 * lab.lado_imagen * lab.lado_imagen;
    for (const t_modo_arbol* modo : MODOS_MEDIDOS) {
        const t_modo_arbol& m = *modo;
        t_tecnica t;
        t.leyenda = m.leyenda;
        t.nombre = t.leyenda.substr(0, t.leyenda.find(' ')); // "C0": the caption's first word
        t.descripcion = m.descripcion;
        t.dibuja = Dibuja_Modo_Lab;
        t.datos = const_cast<t_modo_arbol*>(modo);
        t.triangulos = 2.0f * m.cuadrados;
        t.bytes_textura = TIPOS_ARBOL_3D * bytes_imagen * (m.con_arriba ? 2 : 1);
        tecnicas.push_back(t);
    }
    return tecnicas;
}

// A row per relit way, named by the way's short name and "r".
void Tecnicas_Reiluminadas(const t_laboratorio& lab, std::vector<t_tecnica>& tecnicas) {
    const double bytes_imagen = 4.0 * lab.lado_imagen * lab.lado_imagen;
    for (const t_modo_arbol* modo : MODOS_REILUMINADOS) {
        const t_modo_arbol& m = *modo;
        const std::string leyenda = m.leyenda;
        const std::string corto = leyenda.substr(0, leyenda.find(' '));
        t_tecnica t;
        t.nombre = corto + "r";
        t.leyenda = corto + "R" + leyenda.substr(corto.size()) + ", REILUMINADO";
        t.descripcion = std::string(m.descripcion) + ", as albedo and normals lit again per texel";
        t.dibuja = Dibuja_Modo_Reiluminado;
        t.datos = const_cast<t_modo_arbol*>(modo);
        t.triangulos = 2.0f * m.cuadrados;
        // The albedo and the normals of each picture.
        t.bytes_textura = 2.0 * TIPOS_ARBOL_3D * bytes_imagen * (m.con_arriba ? 2 : 1);
        tecnicas.push_back(t);
    }
}
