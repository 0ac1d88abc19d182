// Bosque: placement of the trees, the atlas of all kinds, culling by cells, bands and batches.
//
// Placement draws candidate points from the forest's number and keeps each with the land's
// density there (a smooth field of waves, zero in the clearings and on the trail that the fixed
// path walks along), so the same number always gives the same forest on every machine: the
// generator is our own and nothing depends on the standard library's distributions. The trees
// are then sorted by cell (a counting sort).
//
// A frame is two passes: classification (cells, then trees, into batches by band and fade
// step) and expansion (the batches' quads written one after the other into one array, then
// drawn batch by batch with glDrawArrays, stipple set between the calls).
#define GL_GLEXT_PROTOTYPES
#include "Bosque.h"

#include "Horneado.h"
#include "Impostores_Vista.h"
#include "Octaedrico.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Views per side of each kind's octahedral atlas and pixels per view side: a tree of the
// octahedral band stands up to some 350 pixels tall at its nearest, and 128 pixels keep it sharp
// well into the band while the atlas (2 by 2 kinds of 1024 pixels) stays at 2048 a side.
static const int VISTAS_POR_OMISION = 8;
static const int LADO_VISTA_POR_OMISION = 128;
static const int BLOQUES_LADO = 2; // kinds per side of the atlas: three of four blocks used

// Side of a grid cell, in units: some 25 trees at the mean density, few enough that a cell
// straddling the view's edge costs little, many enough that the cells are few.
static const float LADO_CELDA = 32.0f;

// Scale of a tree (half its height): 3 to 6 units, so trees of 6 to 12 units to an eye at 1.7.
static const float ESCALA_MINIMA = 3.0f, ESCALA_MAXIMA = 6.0f;

// Band ends by default, distances from the eye to a tree's centre, from the laboratory's switch
// table (docs/bosque.md): no picture reaches 0.90 coverage IoU at 128 pixels or more, so every
// tree that tall (a tree of 9 units to 40 units away) is a true tree, as many as the budget of a
// frame pays for; beyond, the octahedral views to the limit, since they cover more like the tree
// than one picture per kind at every height and points never come near.
static const float FIN_BANDA_POR_OMISION[BANDAS_BOSQUE] = {40.0f, 600.0f, 600.0f, 600.0f};
static const float FUNDIDO_POR_OMISION = 6.0f;
static const float TAMANO_PUNTO_POR_OMISION = 2.0f;

// Clearings: one per this much land, of radius between the two figures.
static const float TERRENO_POR_CLARO = 40000.0f;
static const float RADIO_CLARO_MINIMO = 12.0f, RADIO_CLARO_MAXIMO = 40.0f;

// Alpha that the alpha test cuts at, as the atlas's own: half covered.
static const float CORTE_ALFA = 0.5f;

// Radius of the sphere round the model's box -1 to 1, in units of the tree's scale.
static const float RADIO_ARBOL = 1.7320508f;

// Fade steps: a fading tree keeps 3/4, 1/2 or 1/4 of its pixels in the nearer band, the rest
// in the farther one.
static const int PASOS_FUNDIDO = 3;
// Batches of a band: drawn whole, fading out (one per step), fading in (one per step).
static const int LOTES = 1 + 2 * PASOS_FUNDIDO;

// Floats per picture vertex (x, y, z, s, t) and per point (x, y, z, r, g, b).
static const int FLOTANTES_VERTICE = 5, FLOTANTES_PUNTO = 6;

// Degrees per radian, for glRotatef.
static const float GRADOS = 57.29577951f;

// The 4 by 4 ordered-dither matrix: thresholds 0 to 15 spread evenly over every 4 by 4 block.
static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// The next number of a xorshift generator (never 0 once started from a non-zero state).
static uint32_t Siguiente(uint32_t& estado) {
    estado ^= estado << 13;
    estado ^= estado >> 17;
    estado ^= estado << 5;
    return estado;
}

// A float in [0, 1) from the generator, 24 bits.
static float Uniforme(uint32_t& estado) {
    return static_cast<float>(Siguiente(estado) >> 8) * (1.0f / 16777216.0f);
}

// A float in [a, b).
static float Entre(uint32_t& estado, float a, float b) {
    return a + (b - a) * Uniforme(estado);
}

// The 32 by 32 stipple pattern that keeps the pixels whose dither threshold is below umbral
// (0 to 16), or the complement.
static void Patron(int umbral, bool complemento, GLubyte* patron) {
    for (int y = 0; y < 32; y++) {
        for (int b = 0; b < 4; b++) {
            GLubyte byte = 0;
            for (int k = 0; k < 8; k++) {
                const int x = b * 8 + k;
                const bool dentro = (BAYER[y % 4][x % 4] < umbral) != complemento;
                // The first pixel of a row is the byte's most significant bit.
                if (dentro) byte |= static_cast<GLubyte>(0x80 >> k);
            }
            patron[y * 4 + b] = byte;
        }
    }
}

// Stipple for a batch: none for a whole one, the step's share of pixels fading out, the rest
// fading in.
static void Activa_Lote(int lote) {
    if (lote == 0) {
        glDisable(GL_POLYGON_STIPPLE);
        return;
    }
    GLubyte patron[128];
    const bool entra = lote > PASOS_FUNDIDO;
    const int paso = entra ? lote - PASOS_FUNDIDO : lote;
    Patron(16 - 4 * paso, entra, patron);
    glPolygonStipple(patron);
    glEnable(GL_POLYGON_STIPPLE);
}

float Lado_Bosque(int arboles) {
    return std::sqrt(std::max(arboles, 1) * TERRENO_POR_ARBOL);
}

float Distancia_Para_Altura(float altura, float alto_pixeles, int alto_ventana, float fovy) {
    const float medio = std::tan(0.5f * fovy * static_cast<float>(M_PI) / 180.0f);
    return altura * alto_ventana / (2.0f * medio * alto_pixeles);
}

// The path's heights and travel along x.
static const float ALTURA_OJO = 1.7f, ALTURA_VUELO = 120.0f, PICADO_VUELO = 0.7853982f;
static const float X_INICIO = -220.0f, X_FIN_PASEO = 80.0f, X_FIN_SUBIDA = 130.0f, X_FIN = 230.0f;

// The trail that the path walks along, winding across z as x goes: z = AMPLITUD sin(ONDA x).
static const float AMPLITUD_SENDERO = 40.0f, ONDA_SENDERO = 0.012f;
// Half the trail's width: the widest crowns (6 units from the trunk) stay clear of the eye.
static const float MEDIO_SENDERO = 9.0f;

void Camino_Bosque(float t, float* ojo, float* enfoque) {
    t = std::min(1.0f, std::max(0.0f, t));
    float x, altura, picado;
    if (t < FIN_PASEO_CAMINO) {
        const float u = t / FIN_PASEO_CAMINO;
        x = X_INICIO + u * (X_FIN_PASEO - X_INICIO);
        altura = ALTURA_OJO;
        picado = 0.0f;
    } else if (t < FIN_SUBIDA_CAMINO) {
        // Smooth at both ends, so the climb starts and stops without a jolt.
        const float u = (t - FIN_PASEO_CAMINO) / (FIN_SUBIDA_CAMINO - FIN_PASEO_CAMINO);
        const float suave = u * u * (3.0f - 2.0f * u);
        x = X_FIN_PASEO + u * (X_FIN_SUBIDA - X_FIN_PASEO);
        altura = ALTURA_OJO + suave * (ALTURA_VUELO - ALTURA_OJO);
        picado = suave * PICADO_VUELO;
    } else {
        const float u = (t - FIN_SUBIDA_CAMINO) / (1.0f - FIN_SUBIDA_CAMINO);
        x = X_FIN_SUBIDA + u * (X_FIN - X_FIN_SUBIDA);
        altura = ALTURA_VUELO;
        picado = PICADO_VUELO;
    }
    // A gentle winding across z, and the heading along its tangent.
    const float z = AMPLITUD_SENDERO * std::sin(x * ONDA_SENDERO);
    const float rumbo = std::atan(AMPLITUD_SENDERO * ONDA_SENDERO * std::cos(x * ONDA_SENDERO));
    ojo[0] = x;
    ojo[1] = altura;
    ojo[2] = z;
    enfoque[0] = x + std::cos(rumbo) * std::cos(picado) * 10.0f;
    enfoque[1] = altura - std::sin(picado) * 10.0f;
    enfoque[2] = z + std::sin(rumbo) * std::cos(picado) * 10.0f;
}

//----------------------------------------------------------------------------------------------
// Placement
//----------------------------------------------------------------------------------------------

// The land's density field: waves of a few hundred units whose phases come from the number,
// and the clearings, listed by the squares of a coarse grid they reach into so that a point
// looks only at those near it (a million trees' land has a thousand clearings).
struct t_terreno {
    float fase[6];
    std::vector<float> claros; // x, z, radius of each clearing
    float mitad, lado_cubo;
    int cubos_lado;
    std::vector<std::vector<int>> por_cubo;
};

// The square of the coarse grid that the coordinate falls in, clamped to the land.
static int Cubo(const t_terreno& t, float c) {
    return std::min(t.cubos_lado - 1, std::max(0, static_cast<int>((c + t.mitad) / t.lado_cubo)));
}

// Lists each clearing in the squares its bounding square overlaps, in the clearings' order.
static void Reparte_Claros(t_terreno& t, float lado) {
    t.mitad = 0.5f * lado;
    t.lado_cubo = 2.0f * RADIO_CLARO_MAXIMO;
    t.cubos_lado = std::max(1, static_cast<int>(std::ceil(lado / t.lado_cubo)));
    t.por_cubo.assign(t.cubos_lado * t.cubos_lado, std::vector<int>());
    for (size_t k = 0; k < t.claros.size(); k += 3) {
        const float x = t.claros[k], z = t.claros[k + 1], r = t.claros[k + 2];
        for (int cz = Cubo(t, z - r); cz <= Cubo(t, z + r); cz++)
            for (int cx = Cubo(t, x - r); cx <= Cubo(t, x + r); cx++)
                t.por_cubo[cz * t.cubos_lado + cx].push_back(static_cast<int>(k));
    }
}

// Density in [0, 1] at (x, z): the waves, faded out towards the middle of each clearing, none
// on the trail.
static float Densidad(const t_terreno& t, float x, float z) {
    if (std::fabs(z - AMPLITUD_SENDERO * std::sin(x * ONDA_SENDERO)) < MEDIO_SENDERO) return 0.0f;
    float d = 0.55f + 0.25f * std::sin(x * 0.013f + t.fase[0]) * std::sin(z * 0.011f + t.fase[1]) +
              0.2f * std::sin((x + z) * 0.031f + t.fase[2]);
    for (int k : t.por_cubo[Cubo(t, z) * t.cubos_lado + Cubo(t, x)]) {
        const float dx = x - t.claros[k], dz = z - t.claros[k + 1], r = t.claros[k + 2];
        const float d2 = dx * dx + dz * dz;
        if (d2 < r * r) d *= std::max(0.0f, std::sqrt(d2) / r - 0.7f) / 0.3f;
    }
    return std::min(1.0f, std::max(0.0f, d));
}

// The kind at (x, z): firs where a slow field is high, birches where it is low, broad trees
// between, with a random share of each everywhere.
static int Tipo_En(const t_terreno& t, float x, float z, float azar) {
    const float campo =
        0.5f + 0.5f * std::sin(x * 0.007f + t.fase[3]) * std::cos(z * 0.009f + t.fase[4]);
    const float v = 0.6f * campo + 0.4f * azar;
    if (v > 0.6f) return ARBOL_ABETO;
    if (v < 0.35f) return ARBOL_ABEDUL;
    return ARBOL_FRONDOSO;
}

c_bosque::c_bosque(int arboles, unsigned int numero_, float lado_)
    : numero(numero_), lado(lado_ > 0.0f ? lado_ : 1.0f), lado_celda(LADO_CELDA),
      celdas_lado(std::max(1, static_cast<int>(std::ceil(lado / LADO_CELDA)))),
      fundido(FUNDIDO_POR_OMISION), tamano_punto(TAMANO_PUNTO_POR_OMISION), celdas_vistas(0),
      llamadas(0), vistas(VISTAS_POR_OMISION), lado_vista(LADO_VISTA_POR_OMISION), id_atlas(0),
      id_buffer(0), techo_celda_max(0.0f), piso_celda_min(0.0f) {
    std::copy(FIN_BANDA_POR_OMISION, FIN_BANDA_POR_OMISION + BANDAS_BOSQUE, fin_banda);
    std::fill(arboles_banda, arboles_banda + BANDAS_BOSQUE, 0);
    std::fill(modelos, modelos + TIPOS_ARBOL_3D, nullptr);
    std::fill(medio_lado, medio_lado + TIPOS_ARBOL_3D, 0.0f);
    lado_celda = lado / celdas_lado;
    coloca_desde_numero(std::max(arboles, 0));
}

c_bosque::~c_bosque() {
    if (id_atlas != 0) glDeleteTextures(1, &id_atlas);
    if (id_buffer != 0) glDeleteBuffers(1, &id_buffer);
}

// Draws the trees from the number, then places them.
void c_bosque::coloca_desde_numero(int n) {
    // The number is mixed so that neighbouring numbers give unrelated forests; 0 is no state.
    uint32_t estado = numero * 2654435761u ^ 0x9E3779B9u;
    if (estado == 0) estado = 1;
    t_terreno terreno;
    for (float& f : terreno.fase)
        f = Entre(estado, 0.0f, 6.2831853f);
    const int claros = static_cast<int>(lado * lado / TERRENO_POR_CLARO);
    for (int k = 0; k < claros; k++) {
        terreno.claros.push_back(Entre(estado, -0.5f * lado, 0.5f * lado));
        terreno.claros.push_back(Entre(estado, -0.5f * lado, 0.5f * lado));
        terreno.claros.push_back(Entre(estado, RADIO_CLARO_MINIMO, RADIO_CLARO_MAXIMO));
    }
    Reparte_Claros(terreno, lado);
    std::vector<float> pos(3 * n), esc(n), gir(n);
    std::vector<unsigned char> tip(n);
    for (int i = 0; i < n;) {
        const float x = Entre(estado, -0.5f * lado, 0.5f * lado);
        const float z = Entre(estado, -0.5f * lado, 0.5f * lado);
        if (Uniforme(estado) >= Densidad(terreno, x, z)) continue;
        pos[3 * i] = x;
        pos[3 * i + 1] = 0.0f;
        pos[3 * i + 2] = z;
        tip[i] = static_cast<unsigned char>(Tipo_En(terreno, x, z, Uniforme(estado)));
        esc[i] = Entre(estado, ESCALA_MINIMA, ESCALA_MAXIMA);
        gir[i] = Entre(estado, 0.0f, 6.2831853f);
        i++;
    }
    coloca(pos, tip, esc, gir);
}

bool c_bosque::coloca(const std::vector<float>& pos, const std::vector<unsigned char>& tip,
                      const std::vector<float>& esc, const std::vector<float>& gir) {
    const size_t n = tip.size();
    const float mitad = 0.5f * lado;
    bool valido = pos.size() == 3 * n && esc.size() == n && gir.size() == n;
    for (size_t i = 0; valido && i < n; i++)
        valido = std::fabs(pos[3 * i]) <= mitad && std::fabs(pos[3 * i + 2]) <= mitad &&
                 tip[i] < TIPOS_ARBOL_3D && esc[i] > 0.0f;
    if (!valido) {
        fprintf(stderr,
                "Bosque: arboles fuera del terreno de %g de lado, de tipo o escala no "
                "validos, o listas de longitudes distintas\n",
                lado);
        fflush(stderr);
        return false;
    }
    std::vector<int> celda(n);
    techo_celda_max = 0.0f;
    piso_celda_min = 0.0f;
    for (size_t i = 0; i < n; i++) {
        const int cx =
            std::min(celdas_lado - 1, static_cast<int>((pos[3 * i] + mitad) / lado_celda));
        const int cz =
            std::min(celdas_lado - 1, static_cast<int>((pos[3 * i + 2] + mitad) / lado_celda));
        celda[i] = cz * celdas_lado + cx;
        techo_celda_max = std::max(techo_celda_max, pos[3 * i + 1] + 2.0f * esc[i]);
        piso_celda_min = std::min(piso_celda_min, pos[3 * i + 1]);
    }
    // Counting sort by cell, keeping the given order within a cell.
    primero.assign(celdas_lado * celdas_lado + 1, 0);
    for (size_t i = 0; i < n; i++)
        primero[celda[i] + 1]++;
    for (size_t c = 1; c < primero.size(); c++)
        primero[c] += primero[c - 1];
    std::vector<int> libre(primero.begin(), primero.end() - 1);
    posicion.resize(3 * n);
    tipo.resize(n);
    escala.resize(n);
    giro.resize(n);
    for (size_t i = 0; i < n; i++) {
        const int d = libre[celda[i]]++;
        std::copy(&pos[3 * i], &pos[3 * i] + 3, &posicion[3 * d]);
        tipo[d] = tip[i];
        escala[d] = esc[i];
        giro[d] = gir[i];
    }
    return true;
}

//----------------------------------------------------------------------------------------------
// Atlas
//----------------------------------------------------------------------------------------------

// From a baked view: its quad trimmed to the covered pixels (one texel of margin, texel centres
// at the edges so that the linear filter never reads the next view) and its texture
// coordinates; the view's covered colour is added to the kind's point colour.
bool c_bosque::recorta_vista(int k, int i, int j, const std::vector<unsigned char>& rgba) {
    const int l = lado_vista;
    if (static_cast<int>(rgba.size()) != 4 * l * l) return false;
    int x0 = l, y0 = l, x1 = -1, y1 = -1;
    for (int y = 0; y < l; y++) {
        for (int x = 0; x < l; x++) {
            const unsigned char* p = &rgba[4 * (y * l + x)];
            if (p[3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            if (p[3] > 127) {
                for (int c = 0; c < 3; c++)
                    color_punto[k][c] += p[c];
                color_punto[k][3] += 1.0f;
            }
        }
    }
    if (x1 < 0) x0 = y0 = x1 = y1 = l / 2; // an empty view: a quad of one texel
    x0 = std::max(x0 - 1, 0);
    y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 1, l - 1);
    y1 = std::min(y1 + 1, l - 1);
    const float ancho = static_cast<float>(BLOQUES_LADO * vistas * l);
    const float ox = static_cast<float>((k % BLOQUES_LADO) * vistas * l + i * l);
    const float oy = static_cast<float>((k / BLOQUES_LADO) * vistas * l + j * l);
    t_vista& v = tabla_vistas[(k * vistas + i) * vistas + j];
    v.x0 = (x0 + 0.5f) / l * 2.0f - 1.0f;
    v.x1 = (x1 + 0.5f) / l * 2.0f - 1.0f;
    v.y0 = (y0 + 0.5f) / l * 2.0f - 1.0f;
    v.y1 = (y1 + 0.5f) / l * 2.0f - 1.0f;
    v.s0 = (ox + x0 + 0.5f) / ancho;
    v.s1 = (ox + x1 + 0.5f) / ancho;
    v.t0 = (oy + y0 + 0.5f) / ancho;
    v.t1 = (oy + y1 + 0.5f) / ancho;
    return true;
}

bool c_bosque::hornea(c_arbol_3D* const arboles_3d[TIPOS_ARBOL_3D], c_luz* luz) {
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        if (arboles_3d == nullptr || arboles_3d[k] == nullptr) {
            fprintf(stderr, "Bosque: falta el arbol del tipo %d para hornear\n", k);
            fflush(stderr);
            return false;
        }
    }
    const int ancho = BLOQUES_LADO * vistas * lado_vista;
    tabla_vistas.assign(TIPOS_ARBOL_3D * vistas * vistas, t_vista());
    if (id_atlas == 0) glGenTextures(1, &id_atlas);
    glBindTexture(GL_TEXTURE_2D, id_atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ancho, ancho, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        modelos[k] = arboles_3d[k];
        std::fill(color_punto[k], color_punto[k] + 4, 0.0f);
        c_horneador h;
        std::copy(modelos[k]->caja_minimo, modelos[k]->caja_minimo + 3, h.caja_minimo);
        std::copy(modelos[k]->caja_maximo, modelos[k]->caja_maximo + 3, h.caja_maximo);
        h.luz = luz;
        t_celda_horneada celda = {&h, modelos[k]->lista, 0.0f, 0};
        const int bx = (k % BLOQUES_LADO) * vistas * lado_vista;
        const int by = (k / BLOQUES_LADO) * vistas * lado_vista;
        for (int i = 0; i < vistas; i++) {
            for (int j = 0; j < vistas; j++) {
                float d[3], arriba[3];
                Centro_Celda_Octaedrica(i, j, vistas, d);
                Arriba_Vista(d, arriba);
                if (!Hornea_Celda(&celda, d, arriba, lado_vista, id_atlas, bx + i * lado_vista,
                                  by + j * lado_vista, &medio_lado[k]) ||
                    !recorta_vista(k, i, j, h.pixeles)) {
                    fprintf(stderr, "Bosque: no se pudo hornear la vista %d, %d del tipo %d\n", i,
                            j, k);
                    fflush(stderr);
                    return false;
                }
            }
        }
        const float cubiertos = std::max(color_punto[k][3], 1.0f);
        for (int c = 0; c < 3; c++)
            color_punto[k][c] /= 255.0f * cubiertos;
        color_punto[k][3] = 1.0f;
    }
    // Mipmaps from the baked views, so that far trees are filtered rather than sampled.
    std::vector<unsigned char> pixeles(4 * ancho * ancho);
    glBindTexture(GL_TEXTURE_2D, id_atlas);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixeles.data());
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, ancho, ancho, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixeles.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Buffer objects came with OpenGL 1.5; before it the arrays stay in client memory.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int mayor = 0, menor = 0;
    if (version != nullptr && sscanf(version, "%d.%d", &mayor, &menor) == 2 && id_buffer == 0 &&
        (mayor > 1 || menor >= 5))
        glGenBuffers(1, &id_buffer);
    return true;
}

//----------------------------------------------------------------------------------------------
// Frame
//----------------------------------------------------------------------------------------------

// The four side planes of the view (left, right, bottom, top) in model coordinates, normalised,
// inside where a x + b y + c z + d >= 0. The near and far planes are left out: the distance limit
// stands for the far one, and the framework's projection has no far plane of its own.
static void Planos_Vista(const float* m, const float* p, float planos[4][4]) {
    float c[16]; // p * m, column-major
    for (int col = 0; col < 4; col++)
        for (int fila = 0; fila < 4; fila++) {
            float s = 0.0f;
            for (int k = 0; k < 4; k++)
                s += p[4 * k + fila] * m[4 * col + k];
            c[4 * col + fila] = s;
        }
    for (int k = 0; k < 4; k++) {
        const int eje = k / 2;
        const float signo = (k % 2 == 0) ? 1.0f : -1.0f;
        float len = 0.0f;
        for (int col = 0; col < 4; col++) {
            planos[k][col] = c[4 * col + 3] + signo * c[4 * col + eje];
            if (col < 3) len += planos[k][col] * planos[k][col];
        }
        len = std::sqrt(len);
        for (int col = 0; col < 4; col++)
            planos[k][col] /= len > 0.0f ? len : 1.0f;
    }
}

// Whether a box lies wholly outside one of the planes.
static bool Caja_Fuera(const float planos[4][4], const float* minimo, const float* maximo) {
    for (int k = 0; k < 4; k++) {
        const float* q = planos[k];
        // The box's corner farthest along the plane's normal.
        const float x = q[0] >= 0.0f ? maximo[0] : minimo[0];
        const float y = q[1] >= 0.0f ? maximo[1] : minimo[1];
        const float z = q[2] >= 0.0f ? maximo[2] : minimo[2];
        if (q[0] * x + q[1] * y + q[2] * z + q[3] < 0.0f) return true;
    }
    return false;
}

// The eye in model coordinates, from a rigid model-view matrix m: -R^T t.
static void Ojo_Modelo(const float* m, float* ojo) {
    for (int e = 0; e < 3; e++)
        ojo[e] = -(m[4 * e] * m[12] + m[4 * e + 1] * m[13] + m[4 * e + 2] * m[14]);
}

// The range of cells within the distance limit's square about the eye (empty when the eye is
// that far off the land).
void c_bosque::celdas_cerca(const float* ojo, int* cx0, int* cx1, int* cz0, int* cz1) const {
    const float limite = fin_banda[BANDAS_BOSQUE - 1], mitad = 0.5f * lado;
    *cx0 = std::max(0, static_cast<int>(std::floor((ojo[0] - limite + mitad) / lado_celda)));
    *cz0 = std::max(0, static_cast<int>(std::floor((ojo[2] - limite + mitad) / lado_celda)));
    *cx1 = std::min(celdas_lado - 1,
                    static_cast<int>(std::floor((ojo[0] + limite + mitad) / lado_celda)));
    *cz1 = std::min(celdas_lado - 1,
                    static_cast<int>(std::floor((ojo[2] + limite + mitad) / lado_celda)));
}

// Cells, then trees: every tree in view and within the limit goes into its band's batch.
void c_bosque::clasifica(const float* m, const float* p, float* ojo) {
    Ojo_Modelo(m, ojo);
    float planos[4][4];
    Planos_Vista(m, p, planos);
    for (t_banda& b : bandas)
        for (std::vector<int>& l : b.lotes)
            l.clear();
    std::fill(arboles_banda, arboles_banda + BANDAS_BOSQUE, 0);
    celdas_vistas = 0;

    const float limite = fin_banda[BANDAS_BOSQUE - 1];
    const float limite2 = limite * limite;
    const float mitad = 0.5f * lado;
    int cx0, cx1, cz0, cz1;
    celdas_cerca(ojo, &cx0, &cx1, &cz0, &cz1);
    for (int cz = cz0; cz <= cz1; cz++) {
        for (int cx = cx0; cx <= cx1; cx++) {
            const int c = cz * celdas_lado + cx;
            if (primero[c] == primero[c + 1]) continue;
            const float minimo[3] = {cx * lado_celda - mitad, piso_celda_min,
                                     cz * lado_celda - mitad};
            const float maximo[3] = {minimo[0] + lado_celda, techo_celda_max,
                                     minimo[2] + lado_celda};
            // The box's nearest point to the eye.
            float d2 = 0.0f;
            for (int e = 0; e < 3; e++) {
                const float v = std::max(minimo[e], std::min(ojo[e], maximo[e])) - ojo[e];
                d2 += v * v;
            }
            if (d2 > limite2 || Caja_Fuera(planos, minimo, maximo)) continue;
            celdas_vistas++;
            for (int t = primero[c]; t < primero[c + 1]; t++) {
                const float r = escala[t];
                const float centro[3] = {posicion[3 * t], posicion[3 * t + 1] + r,
                                         posicion[3 * t + 2]};
                const float dx = centro[0] - ojo[0], dy = centro[1] - ojo[1],
                            dz = centro[2] - ojo[2];
                const float dist2 = dx * dx + dy * dy + dz * dz;
                if (dist2 > limite2) continue;
                bool fuera = false;
                for (int k = 0; k < 4 && !fuera; k++)
                    fuera = planos[k][0] * centro[0] + planos[k][1] * centro[1] +
                                planos[k][2] * centro[2] + planos[k][3] <
                            -RADIO_ARBOL * r;
                if (fuera) continue;
                const float dist = std::sqrt(dist2);
                int b = 0;
                while (b < BANDAS_BOSQUE - 1 && dist >= fin_banda[b])
                    b++;
                arboles_banda[b]++;
                // Fading into the next band over the last fundido units of this one; the
                // points, which stipple does not reach, are switched to directly.
                const float resta = fin_banda[b] - dist;
                if (b < BANDA_FOTO && fundido > 0.0f && resta < fundido) {
                    const int paso =
                        std::min(PASOS_FUNDIDO,
                                 1 + static_cast<int>((1.0f - resta / fundido) * PASOS_FUNDIDO));
                    bandas[b].lotes[paso].push_back(t);
                    bandas[b + 1].lotes[PASOS_FUNDIDO + paso].push_back(t);
                } else {
                    bandas[b].lotes[0].push_back(t);
                }
            }
        }
    }
}

// The nearest band: each tree's display list under its own transform, lit as the scene is.
void c_bosque::dibuja_3d() {
    bool hay = false;
    for (const std::vector<int>& l : bandas[BANDA_3D].lotes)
        hay = hay || !l.empty();
    if (!hay) return;
    const bool normaliza = glIsEnabled(GL_NORMALIZE);
    // The tree is scaled: its normals are put back to unit length for the light.
    glEnable(GL_NORMALIZE);
    for (int lote = 0; lote < LOTES; lote++) {
        const std::vector<int>& l = bandas[BANDA_3D].lotes[lote];
        if (l.empty()) continue;
        Activa_Lote(lote);
        for (int t : l) {
            glPushMatrix();
            glTranslatef(posicion[3 * t], posicion[3 * t + 1] + escala[t], posicion[3 * t + 2]);
            glRotatef(giro[t] * GRADOS, 0.0f, 1.0f, 0.0f);
            glScalef(escala[t], escala[t], escala[t]);
            modelos[tipo[t]]->dibuja();
            glPopMatrix();
            llamadas++;
        }
    }
    glDisable(GL_POLYGON_STIPPLE);
    if (!normaliza) glDisable(GL_NORMALIZE);
}

// Writes the four corners of a tree's quad: its centre, the view's trimmed quad along the
// billboard axes, at the tree's size.
static float* Escribe_Quad(float* v, const float* centro, const float* derecha, const float* arriba,
                           float medio, const float* recorte, const float* st) {
    // Corners counter-clockwise on the screen: the front faces the eye.
    static const int ESQUINAS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const int* e : ESQUINAS) {
        const float x = medio * recorte[2 * e[0]], y = medio * recorte[1 + 2 * e[1]];
        for (int c = 0; c < 3; c++)
            *v++ = centro[c] + derecha[c] * x + arriba[c] * y;
        *v++ = st[2 * e[0]];
        *v++ = st[1 + 2 * e[1]];
    }
    return v;
}

// The two picture bands: every batch's quads into one array, then one call per batch.
void c_bosque::dibuja_fotos(const float* m, const float* ojo) {
    size_t quads = 0;
    for (int b = BANDA_OCTAEDRICA; b <= BANDA_FOTO; b++)
        for (const std::vector<int>& l : bandas[b].lotes)
            quads += l.size();
    if (quads == 0) return;

    // Billboard axes, once: the camera's backward axis in model coordinates, the vertical across
    // it as the pictures' up (as each view was baked), the right completing them; looking
    // straight down, the camera's own up.
    const float atras[3] = {m[2], m[6], m[10]};
    float arriba[3] = {-atras[1] * atras[0], 1.0f - atras[1] * atras[1], -atras[1] * atras[2]};
    float largo = std::sqrt(arriba[0] * arriba[0] + arriba[1] * arriba[1] + arriba[2] * arriba[2]);
    if (largo < 1e-3f) {
        arriba[0] = m[1];
        arriba[1] = m[5];
        arriba[2] = m[9];
        largo = 1.0f;
    }
    for (float& c : arriba)
        c /= largo;
    const float derecha[3] = {arriba[1] * atras[2] - arriba[2] * atras[1],
                              arriba[2] * atras[0] - arriba[0] * atras[2],
                              arriba[0] * atras[1] - arriba[1] * atras[0]};
    // The far band's one view per kind: the one nearest the camera's direction.
    int vista_foto[2];
    Celda_Octaedrica(atras, vistas, &vista_foto[0], &vista_foto[1]);

    vertices.resize(quads * 4 * FLOTANTES_VERTICE);
    float* v = vertices.data();
    int primero_lote[2][LOTES], cuenta_lote[2][LOTES];
    for (int b = BANDA_OCTAEDRICA; b <= BANDA_FOTO; b++) {
        for (int lote = 0; lote < LOTES; lote++) {
            const std::vector<int>& l = bandas[b].lotes[lote];
            primero_lote[b - 1][lote] = static_cast<int>((v - vertices.data()) / FLOTANTES_VERTICE);
            cuenta_lote[b - 1][lote] = static_cast<int>(4 * l.size());
            for (int t : l) {
                const float r = escala[t];
                const float centro[3] = {posicion[3 * t], posicion[3 * t + 1] + r,
                                         posicion[3 * t + 2]};
                int i = vista_foto[0], j = vista_foto[1];
                if (b == BANDA_OCTAEDRICA) {
                    // The eye's direction in the tree's own frame, turned back by its turn.
                    const float dx = ojo[0] - centro[0], dz = ojo[2] - centro[2];
                    const float c = std::cos(giro[t]), s = std::sin(giro[t]);
                    const float d[3] = {dx * c - dz * s, ojo[1] - centro[1], dx * s + dz * c};
                    Celda_Octaedrica(d, vistas, &i, &j);
                }
                const t_vista& vista = tabla_vistas[(tipo[t] * vistas + i) * vistas + j];
                v = Escribe_Quad(v, centro, derecha, arriba, medio_lado[tipo[t]] * r, &vista.x0,
                                 &vista.s0);
            }
        }
    }

    const GLsizei paso = FLOTANTES_VERTICE * sizeof(float);
    const float* base = vertices.data();
    if (id_buffer != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, id_buffer);
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(),
                     GL_STREAM_DRAW);
        base = nullptr; // offsets into the buffer
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, paso, base);
    glTexCoordPointer(2, GL_FLOAT, paso, base + 3);
    glBindTexture(GL_TEXTURE_2D, id_atlas);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glAlphaFunc(GL_GREATER, CORTE_ALFA);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int b = 0; b < 2; b++) {
        for (int lote = 0; lote < LOTES; lote++) {
            if (cuenta_lote[b][lote] == 0) continue;
            Activa_Lote(lote);
            glDrawArrays(GL_QUADS, primero_lote[b][lote], cuenta_lote[b][lote]);
            llamadas++;
        }
    }
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (id_buffer != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The farthest band: one point per tree at its centre, of its kind's mean colour.
void c_bosque::dibuja_puntos() {
    size_t n = 0;
    for (const std::vector<int>& l : bandas[BANDA_PUNTOS].lotes)
        n += l.size();
    if (n == 0) return;
    vertices_puntos.resize(n * FLOTANTES_PUNTO);
    float* v = vertices_puntos.data();
    for (const std::vector<int>& l : bandas[BANDA_PUNTOS].lotes) {
        for (int t : l) {
            *v++ = posicion[3 * t];
            *v++ = posicion[3 * t + 1] + escala[t];
            *v++ = posicion[3 * t + 2];
            for (int c = 0; c < 3; c++)
                *v++ = color_punto[tipo[t]][c];
        }
    }
    const GLsizei paso = FLOTANTES_PUNTO * sizeof(float);
    const float* base = vertices_puntos.data();
    if (id_buffer != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, id_buffer);
        glBufferData(GL_ARRAY_BUFFER, vertices_puntos.size() * sizeof(float),
                     vertices_puntos.data(), GL_STREAM_DRAW);
        base = nullptr;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, paso, base);
    glColorPointer(3, GL_FLOAT, paso, base + 3);
    glPointSize(tamano_punto);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n));
    llamadas++;
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (id_buffer != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void c_bosque::dibuja_suelo(const float* color) const {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float ojo[3];
    Ojo_Modelo(m, ojo);
    const float mitad = 0.5f * lado;
    int cx0, cx1, cz0, cz1;
    celdas_cerca(ojo, &cx0, &cx1, &cz0, &cz1);
    const bool iluminacion = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glColor3fv(color);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    for (int cz = cz0; cz <= cz1; cz++) {
        const float z0 = cz * lado_celda - mitad, z1 = z0 + lado_celda;
        for (int cx = cx0; cx <= cx1; cx++) {
            const float x0 = cx * lado_celda - mitad, x1 = x0 + lado_celda;
            // Counter-clockwise seen from above.
            glVertex3f(x0, 0.0f, z1);
            glVertex3f(x1, 0.0f, z1);
            glVertex3f(x1, 0.0f, z0);
            glVertex3f(x0, 0.0f, z0);
        }
    }
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (iluminacion) glEnable(GL_LIGHTING);
}

void c_bosque::dibuja() {
    llamadas = 0;
    float m[16], p[16], ojo[3];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    clasifica(m, p, ojo);
    if (id_atlas == 0) return; // not baked: nothing to draw with
    dibuja_3d();
    // The pictures carry the light they were baked under.
    const bool iluminacion = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    dibuja_fotos(m, ojo);
    dibuja_puntos();
    if (iluminacion) glEnable(GL_LIGHTING);
}
