// Laboratorio: measures, the laboratory's resources, the framework's ways as techniques, the
// views and the cost of a field.
#include "Laboratorio.h"

#include "Horneado.h"
#include "Horneado_PNG.h"
#include "Luces.h"
#include "Materiales.h"
#include "Reiluminado.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const float FONDO_LABORATORIO[3] = {0.7f, 0.7f, 0.7f};

const char* const NOMBRES_GRUPO[GRUPOS_VISTA] = {"orbita", "girada", "paseo"};
const std::vector<float> ELEVACIONES = {0, 15, 30, 45, 60, 75, 90};
const int AZIMUTS = 24;
// Enough to show which ways follow a leaning scene and which stay upright on the screen.
const float BALANCEO = 30.0f;

// The orbit's camera distance from the tree's centre: the tree fills about half the window,
// 251 to 268 pixels tall by kind.
const float DISTANCIA_ORBITA = 4.5f;
const float ALTO_ORBITA = 260.0f;

// The framework's vertical field of view, in degrees (the frame controller's projection).
static const float CAMPO_VERTICAL = 45.0f;

// The walk: eye height (0.4 above the ground at -1), along the field's middle corridors (x = 0
// and z = 0, between the rows of trees) from beyond one edge to beyond the other.
static const float ALTURA_OJO = -0.6f;
static const float EXTREMO_PASEO = 8.0f;
static const int PASOS_POR_PASILLO = 12;
static const float ALCANCE_MIRADA = 5.0f;

// The cost views: the field seen from above one side, whole in the window.
static const float ALTURA_COSTE = 0.9f, RETIRO_COSTE = 1.3f; // times the field's half side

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

// Texels of the leaf picture and of each baked picture, four bytes each.
static const double BYTES_HOJA = 64.0 * 64.0 * 4.0;

//----------------------------------------------------------------------------------------------
// Measures
//----------------------------------------------------------------------------------------------

// Intersection over union, and the colour difference over the union.
t_medida Compara(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                 const float fondo[3]) {
    t_medida m;
    const size_t n = std::min(verdad.size(), otra.size()) / 4;
    int interseccion = 0;
    double suma = 0.0, suma_comun = 0.0;
    for (size_t i = 0; i < n; i++) {
        const unsigned char* a = &verdad[4 * i];
        const unsigned char* b = &otra[4 * i];
        const bool en_a = a[3] >= UMBRAL_COBERTURA, en_b = b[3] >= UMBRAL_COBERTURA;
        if (!en_a && !en_b) continue;
        m.union_pixeles++;
        interseccion += en_a && en_b;
        double pixel = 0.0;
        for (int c = 0; c < 3; c++) {
            const double ca = en_a ? a[c] / 255.0 : fondo[c];
            const double cb = en_b ? b[c] / 255.0 : fondo[c];
            pixel += (ca - cb) * (ca - cb);
        }
        suma += pixel;
        if (en_a && en_b) suma_comun += pixel;
    }
    if (m.union_pixeles > 0) {
        m.iou = static_cast<float>(interseccion) / m.union_pixeles;
        m.error_rms = static_cast<float>(std::sqrt(suma / (3.0 * m.union_pixeles)));
    }
    if (interseccion > 0)
        m.error_rms_comun = static_cast<float>(std::sqrt(suma_comun / (3.0 * interseccion)));
    return m;
}

// Nothing covered, the background everywhere.
void t_imagen_fina::prepara(int ancho_, int alto_, const float fondo[3]) {
    ancho = ancho_;
    alto = alto_;
    cobertura.assign(static_cast<size_t>(ancho) * alto, 0.0f);
    color.resize(3 * cobertura.size());
    for (size_t i = 0; i < cobertura.size(); i++)
        std::copy(fondo, fondo + 3, &color[3 * i]);
}

// Each block's share of covered samples and its mean colour, uncovered samples the background.
void Reduce_Bloques(const std::vector<unsigned char>& rgba, int ancho, int alto, int k,
                    const float fondo[3], t_imagen_fina& fina, int x0, int y0) {
    if (k < 1 || rgba.size() < static_cast<size_t>(ancho) * alto * 4) {
        fprintf(stderr, "laboratorio: imagen de %d por %d incompleta o k = %d\n", ancho, alto, k);
        return;
    }
    const float muestras = static_cast<float>(k * k);
    for (int y = 0; y < alto / k; y++) {
        for (int x = 0; x < ancho / k; x++) {
            const int fx = x0 + x, fy = y0 + y;
            if (fx < 0 || fy < 0 || fx >= fina.ancho || fy >= fina.alto) continue;
            float cubiertas = 0.0f, suma[3] = {0, 0, 0};
            for (int dy = 0; dy < k; dy++) {
                for (int dx = 0; dx < k; dx++) {
                    const unsigned char* p =
                        &rgba[(static_cast<size_t>(y * k + dy) * ancho + x * k + dx) * 4];
                    const bool cubre = p[3] >= UMBRAL_COBERTURA;
                    cubiertas += cubre;
                    for (int c = 0; c < 3; c++)
                        suma[c] += cubre ? p[c] / 255.0f : fondo[c];
                }
            }
            const size_t i = static_cast<size_t>(fy) * fina.ancho + fx;
            fina.cobertura[i] = cubiertas / muestras;
            for (int c = 0; c < 3; c++)
                fina.color[3 * i + c] = suma[c] / muestras;
        }
    }
}

// Sum of the lesser over sum of the greater coverage; colour where either covers.
t_medida_fina Compara_Fina(const t_imagen_fina& verdad, const t_imagen_fina& otra) {
    t_medida_fina m;
    const size_t n = std::min(verdad.cobertura.size(), otra.cobertura.size());
    double menor = 0.0, mayor = 0.0, suma = 0.0;
    int pixeles = 0;
    for (size_t i = 0; i < n; i++) {
        const float a = verdad.cobertura[i], b = otra.cobertura[i];
        menor += std::min(a, b);
        mayor += std::max(a, b);
        if (a == 0.0f && b == 0.0f) continue;
        pixeles++;
        for (int c = 0; c < 3; c++) {
            const double d = verdad.color[3 * i + c] - otra.color[3 * i + c];
            suma += d * d;
        }
    }
    if (mayor > 0.0) m.iou = static_cast<float>(menor / mayor);
    if (pixeles > 0) m.error_rms = static_cast<float>(std::sqrt(suma / (3.0 * pixeles)));
    return m;
}

// Whether pixel (x, y) or one of its eight neighbours is covered in the picture.
static bool Cubre_Cerca(const std::vector<unsigned char>& rgba, int ancho, int alto, int x, int y) {
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            const int vx = x + dx, vy = y + dy;
            if (vx < 0 || vy < 0 || vx >= ancho || vy >= alto) continue;
            if (rgba[(static_cast<size_t>(vy) * ancho + vx) * 4 + 3] >= UMBRAL_COBERTURA)
                return true;
        }
    }
    return false;
}

// The share of a's covered pixels that b covers within one pixel; -1 when a covers none.
static double Acierto(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                      int ancho, int alto) {
    int cubiertos = 0, cerca = 0;
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            if (a[(static_cast<size_t>(y) * ancho + x) * 4 + 3] < UMBRAL_COBERTURA) continue;
            cubiertos++;
            cerca += Cubre_Cerca(b, ancho, alto, x, y);
        }
    }
    return cubiertos ? static_cast<double>(cerca) / cubiertos : -1.0;
}

// Precision and recall within one pixel, and their harmonic mean.
float Puntuacion_F(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                   int ancho, int alto) {
    if (verdad.size() < static_cast<size_t>(ancho) * alto * 4 || otra.size() < verdad.size()) {
        fprintf(stderr, "laboratorio: imagenes menores que %d por %d\n", ancho, alto);
        return 0.0f;
    }
    const double precision = Acierto(otra, verdad, ancho, alto);
    const double exhaustividad = Acierto(verdad, otra, ancho, alto);
    if (precision < 0.0 && exhaustividad < 0.0) return 1.0f;
    if (precision <= 0.0 || exhaustividad <= 0.0) return 0.0f;
    return static_cast<float>(2.0 * precision * exhaustividad / (precision + exhaustividad));
}

// Mean absolute difference of every byte, on a scale of 0 to 1.
float Cambio_Medio(const std::vector<unsigned char>& antes,
                   const std::vector<unsigned char>& despues) {
    if (antes.size() != despues.size() || antes.empty()) {
        fprintf(stderr, "laboratorio: imagenes de %zu y %zu bytes: no se pueden comparar\n",
                antes.size(), despues.size());
        return -1.0f;
    }
    double suma = 0.0;
    for (size_t i = 0; i < antes.size(); i++)
        suma += std::abs(static_cast<int>(antes[i]) - static_cast<int>(despues[i]));
    return static_cast<float>(suma / (255.0 * antes.size()));
}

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

// The light, the material, the square and the picture slots; the fixed state.
static void Crea_Recursos(t_laboratorio& lab) {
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

    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glFogf(GL_FOG_START, INICIO_NIEBLA);
    glFogf(GL_FOG_END, FIN_NIEBLA);
    glFogfv(GL_FOG_COLOR, COLOR_NIEBLA);
}

// The resources and state, the trees and their pictures.
void Abre_Laboratorio(t_laboratorio& lab, c_sdl_con_opengl* sdl) {
    lab.sdl = sdl;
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
// Techniques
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

//----------------------------------------------------------------------------------------------
// Views
//----------------------------------------------------------------------------------------------

// Every elevation and azimuth round one tree.
std::vector<t_vista> Vistas_Orbita(int tipo, float balanceo, float distancia, float alto_pantalla) {
    std::vector<t_vista> vistas;
    for (float elevacion : ELEVACIONES) {
        for (int a = 0; a < AZIMUTS; a++) {
            t_vista v;
            v.grupo = balanceo == 0.0f ? GRUPO_ORBITA : GRUPO_GIRADA;
            v.tipo = tipo;
            v.elevacion = elevacion;
            v.azimut = 360.0f * a / AZIMUTS;
            v.ojo[2] = distancia;
            v.alto_pantalla = alto_pantalla;
            // Beyond the usual distance fog would soon paint the tree over.
            v.niebla = distancia <= DISTANCIA_ORBITA;
            // The scene turns under a still camera: up by the elevation, round by the azimuth
            // (the camera seen from the tree moves towards +x), rolled first about its own z.
            v.rotacion[0] = elevacion;
            v.rotacion[1] = -v.azimut;
            v.rotacion[2] = balanceo;
            vistas.push_back(v);
        }
    }
    return vistas;
}

// The vertices' height over the height on screen, at the projection's scale.
float Distancia_Para_Alto(const c_arbol_3D& arbol, float alto_pixeles) {
    float bajo = 1e30f, alto = -1e30f;
    for (size_t i = 1; i < arbol.vertices.size(); i += 3) {
        bajo = std::min(bajo, arbol.vertices[i]);
        alto = std::max(alto, arbol.vertices[i]);
    }
    if (alto < bajo || alto_pixeles <= 0.0f) return DISTANCIA_ORBITA;
    const float pixeles_unidad =
        0.5f * ALTO_VENTANA / std::tan(0.5f * CAMPO_VERTICAL * static_cast<float>(M_PI) / 180.0f);
    return (alto - bajo) * pixeles_unidad / alto_pixeles;
}

// Along the corridor z = 0 towards +x, then along x = 0 towards -z.
std::vector<t_vista> Vistas_Paseo() {
    std::vector<t_vista> vistas;
    for (int pasillo = 0; pasillo < 2; pasillo++) {
        for (int i = 0; i < PASOS_POR_PASILLO; i++) {
            t_vista v;
            v.grupo = GRUPO_PASEO;
            v.tipo = -1;
            v.paso = pasillo * PASOS_POR_PASILLO + i;
            const float s = -EXTREMO_PASEO + 2.0f * EXTREMO_PASEO * i / (PASOS_POR_PASILLO - 1);
            const float dir[3] = {pasillo == 0 ? 1.0f : 0.0f, 0.0f, pasillo == 0 ? 0.0f : -1.0f};
            v.ojo[0] = pasillo == 0 ? s : 0.0f;
            v.ojo[1] = ALTURA_OJO;
            v.ojo[2] = pasillo == 0 ? 0.0f : -s;
            for (int e = 0; e < 3; e++)
                v.enfoque[e] = v.ojo[e] + ALCANCE_MIRADA * dir[e];
            vistas.push_back(v);
        }
    }
    return vistas;
}

// The view's camera in the frame controller.
void Coloca_Vista(c_sdl_con_opengl* sdl, const t_vista& v) {
    for (int e = 0; e < 3; e++) {
        sdl->posicion_camara[e] = v.ojo[e];
        sdl->enfoque_camara[e] = v.enfoque[e];
        sdl->rotacion[e] = v.rotacion[e];
    }
}

// Draws one tree of a technique at (x, z).
static void Arbol_En(t_laboratorio& lab, const t_tecnica& t, int tipo, float x, float z) {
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
        Arbol_En(lab, t, k % TIPOS_ARBOL_3D, x, z);
    }
}

// What one capture draws.
struct t_dibujo_vista {
    t_laboratorio* lab;
    const t_vista* vista;
    const t_tecnica* tecnica;
};

// A frame of the view: the camera, the light fixed in the scene, the tree or the field.
static void Dibuja_Vista(void* datos) {
    t_dibujo_vista& d = *static_cast<t_dibujo_vista*>(datos);
    d.lab->sdl->empieza();
    d.lab->luz->posiciona();
    if (!d.vista->niebla) glDisable(GL_FOG);
    if (d.vista->tipo >= 0) {
        if (d.tecnica->prepara) d.tecnica->prepara(*d.lab, 0, d.vista->tipo, d.tecnica->datos);
        Arbol_En(*d.lab, *d.tecnica, d.vista->tipo, 0.0f, 0.0f);
    } else {
        Dibuja_Campo(*d.lab, *d.tecnica, ARBOLES_CAMPO);
    }
    if (!d.vista->niebla) glEnable(GL_FOG);
}

// The view drawn over the two backgrounds.
void Captura_Vista(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica,
                   std::vector<unsigned char>& rgba) {
    Coloca_Vista(lab.sdl, vista);
    t_dibujo_vista d = {&lab, &vista, &tecnica};
    Captura_RGBA(ANCHO_VENTANA, ALTO_VENTANA, Dibuja_Vista, &d, rgba);
}

// Narrows the projection to the window's rectangle of ancho by alto pixels from (x0, y0), so
// that it fills the viewport (the pick matrix of GLU, applied before the projection).
static void Estrecha_Proyeccion(float x0, float y0, float ancho, float alto) {
    float proyeccion[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proyeccion);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef((ANCHO_VENTANA - 2.0f * x0 - ancho) / ancho,
                 (ALTO_VENTANA - 2.0f * y0 - alto) / alto, 0.0f);
    glScalef(ANCHO_VENTANA / ancho, ALTO_VENTANA / alto, 1.0f);
    glMultMatrixf(proyeccion);
    glMatrixMode(GL_MODELVIEW);
}

// The view's camera, then its frame tile by tile.
void Captura_Fina(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica, int k, int x0,
                  int y0, int ancho, int alto, t_imagen_fina& fina) {
    Coloca_Vista(lab.sdl, vista);
    t_dibujo_vista d = {&lab, &vista, &tecnica};
    Captura_Fina_Dibujo(Dibuja_Vista, &d, k, x0, y0, ancho, alto, fina);
}

// Tile by tile: each tile is a k-th of the window a side, drawn over the whole window.
void Captura_Fina_Dibujo(void (*dibuja)(void*), void* datos, int k, int x0, int y0, int ancho,
                         int alto, t_imagen_fina& fina) {
    fina.prepara(ancho, alto, FONDO_LABORATORIO);
    if (k < 1 || ANCHO_VENTANA % k || ALTO_VENTANA % k) {
        fprintf(stderr, "laboratorio: %d no divide la ventana\n", k);
        return;
    }
    const int ancho_tesela = ANCHO_VENTANA / k, alto_tesela = ALTO_VENTANA / k;
    std::vector<unsigned char> rgba;
    for (int ty = 0; ty < alto; ty += alto_tesela) {
        for (int tx = 0; tx < ancho; tx += ancho_tesela) {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            Estrecha_Proyeccion(static_cast<float>(x0 + tx), static_cast<float>(y0 + ty),
                                static_cast<float>(ancho_tesela), static_cast<float>(alto_tesela));
            Captura_RGBA(ANCHO_VENTANA, ALTO_VENTANA, dibuja, datos, rgba);
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            Reduce_Bloques(rgba, ANCHO_VENTANA, ALTO_VENTANA, k, FONDO_LABORATORIO, fina, tx, ty);
        }
    }
}

//----------------------------------------------------------------------------------------------
// Cost
//----------------------------------------------------------------------------------------------

// Milliseconds of the process's processor time, all threads.
static double Ms_Cpu() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Frames of the field, timed one by one after one that is not counted; the least of each.
t_coste Mide_Coste(t_laboratorio& lab, const t_tecnica& tecnica, int lado, int frames) {
    const float medio = static_cast<float>(lado);
    t_vista v;
    v.tipo = -1;
    v.ojo[1] = ALTURA_COSTE * medio;
    v.ojo[2] = RETIRO_COSTE * medio;
    Coloca_Vista(lab.sdl, v);
    t_coste c;
    c.ms_frame = c.ms_cpu = 1e30;
    for (int f = -1; f < frames; f++) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = Ms_Cpu();
        lab.sdl->empieza();
        lab.luz->posiciona();
        Dibuja_Campo(lab, tecnica, lado);
        glFinish();
        if (f < 0) continue;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        c.ms_frame = std::min(c.ms_frame, ms);
        c.ms_cpu = std::min(c.ms_cpu, Ms_Cpu() - c0);
    }
    return c;
}
