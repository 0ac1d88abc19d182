// Colocacion_Bosque: where the trees stand, from the forest's number or given by hand, grouped
// by cell. No OpenGL.
//
// Placement draws candidate points from the forest's number and keeps each with the land's
// density there (a smooth field of waves, zero in the clearings and on the ground the caller
// keeps free), so the same number always gives the same forest on every machine: the generator
// is our own and nothing depends on the standard library's distributions. The trees are then
// sorted by cell (a counting sort).
#include "Bosque.h"

// Only for the atlases the forest owns, destroyed with it should its making fail.
#include "Octaedrico.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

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

// Views per side of each kind's atlas and pixels per view side: a tree of the octahedral band
// stands up to some 350 pixels tall at its nearest, and 128 pixels keep it sharp well into the
// band while each kind's atlas stays at 1024 a side.
static const int VISTAS_POR_OMISION = 8;
static const int LADO_VISTA_POR_OMISION = 128;

// Clearings: one per this much land, of radius between the two figures.
static const float TERRENO_POR_CLARO = 40000.0f;
static const float RADIO_CLARO_MINIMO = 12.0f, RADIO_CLARO_MAXIMO = 40.0f;

// Candidates drawn for each tree asked for before the land is taken as full: a land of the mean
// density keeps one in two or three, so only land with almost no ground for trees runs out.
static const int CANDIDATOS_POR_ARBOL = 64;
static const long long CANDIDATOS_MINIMOS = 1024;

// The project's trees' shares of the slow field that picks a kind (Tipo_En): birches below the
// first, firs above the second.
static const float CORTE_ABEDUL = 0.35f, CORTE_ABETO = 0.6f;

//----------------------------------------------------------------------------------------------
// The generator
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

float Lado_Bosque(int arboles) {
    return std::sqrt(std::max(arboles, 1) * TERRENO_POR_ARBOL);
}

//----------------------------------------------------------------------------------------------
// The land
//----------------------------------------------------------------------------------------------

// The land's density field: waves of a few hundred units whose phases come from the number,
// the clearings, listed by the squares of a coarse grid they reach into so that a point looks
// only at those near it (a million trees' land has a thousand clearings), and the ground kept
// free.
struct t_terreno {
    float fase[6];
    std::vector<float> claros; // x, z, radius of each clearing
    float mitad, lado_cubo;
    int cubos_lado;
    std::vector<std::vector<int>> por_cubo;
    bool (*libre)(float x, float z);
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
// on the free ground.
static float Densidad(const t_terreno& t, float x, float z) {
    if (t.libre != nullptr && t.libre(x, z)) return 0.0f;
    float d = 0.55f + 0.25f * std::sin(x * 0.013f + t.fase[0]) * std::sin(z * 0.011f + t.fase[1]) +
              0.2f * std::sin((x + z) * 0.031f + t.fase[2]);
    for (int k : t.por_cubo[Cubo(t, z) * t.cubos_lado + Cubo(t, x)]) {
        const float dx = x - t.claros[k], dz = z - t.claros[k + 1], r = t.claros[k + 2];
        const float d2 = dx * dx + dz * dz;
        if (d2 < r * r) d *= std::max(0.0f, std::sqrt(d2) / r - 0.7f) / 0.3f;
    }
    return std::min(1.0f, std::max(0.0f, d));
}

// The kind at (x, z) of tipos: where a slow field is high or low, with a random share of each
// everywhere. The project's three: firs high, birches low, broad trees between; any other
// number of kinds in equal shares of the field.
static int Tipo_En(const t_terreno& t, float x, float z, float azar, int tipos) {
    const float campo =
        0.5f + 0.5f * std::sin(x * 0.007f + t.fase[3]) * std::cos(z * 0.009f + t.fase[4]);
    const float v = 0.6f * campo + 0.4f * azar;
    if (tipos != TIPOS_ARBOL_3D) return std::min(tipos - 1, static_cast<int>(v * tipos));
    if (v > CORTE_ABETO) return ARBOL_ABETO;
    if (v < CORTE_ABEDUL) return ARBOL_ABEDUL;
    return ARBOL_FRONDOSO;
}

//----------------------------------------------------------------------------------------------
// Placement
//----------------------------------------------------------------------------------------------

// One line on standard error.
static void Avisa(const char* formato, double a, double b) {
    fputs("Bosque: ", stderr);
    fprintf(stderr, formato, a, b);
    fputc('\n', stderr);
    fflush(stderr);
}

// The land's side that is used for the side asked for: 1 for none, at most the largest.
static float Lado_Valido(float lado) {
    if (!(lado > 0.0f)) {
        Avisa("el lado %g no es valido; el terreno tiene %g de lado", lado, 1.0);
        return 1.0f;
    }
    if (lado > LADO_BOSQUE_MAXIMO) {
        Avisa("el lado %g pasa del mayor; el terreno tiene %g de lado", lado, LADO_BOSQUE_MAXIMO);
        return LADO_BOSQUE_MAXIMO;
    }
    return lado;
}

c_bosque::c_bosque(int arboles, unsigned int numero_, float lado_,
                   const t_colocacion_bosque& colocacion)
    : numero(numero_), lado(Lado_Valido(lado_)), lado_celda(LADO_CELDA),
      celdas_lado(std::max(1, static_cast<int>(std::ceil(lado / LADO_CELDA)))),
      fundido(FUNDIDO_POR_OMISION), tamano_punto(TAMANO_PUNTO_POR_OMISION), celdas_vistas(0),
      llamadas(0), vistas(VISTAS_POR_OMISION), lado_vista(LADO_VISTA_POR_OMISION), id_buffer(0),
      techo_celda_max(0.0f), piso_celda_min(0.0f) {
    std::copy(FIN_BANDA_POR_OMISION, FIN_BANDA_POR_OMISION + BANDAS_BOSQUE, fin_banda);
    std::fill(arboles_banda, arboles_banda + BANDAS_BOSQUE, 0);
    lado_celda = lado / celdas_lado;
    if (arboles > ARBOLES_BOSQUE_MAXIMOS) {
        Avisa("%.0f arboles pasan de %.0f; no se coloca ninguno", arboles, ARBOLES_BOSQUE_MAXIMOS);
        arboles = 0;
    }
    coloca_desde_numero(std::max(arboles, 0), colocacion);
}

// Draws the trees from the number, then places them.
void c_bosque::coloca_desde_numero(int n, const t_colocacion_bosque& colocacion) {
    const int tipos = std::min(TIPOS_BOSQUE_MAXIMOS, std::max(1, colocacion.tipos));
    // The number is mixed so that neighbouring numbers give unrelated forests; 0 is no state.
    uint32_t estado = numero * 2654435761u ^ 0x9E3779B9u;
    if (estado == 0) estado = 1;
    t_terreno terreno;
    terreno.libre = colocacion.libre;
    for (float& f : terreno.fase)
        f = Entre(estado, 0.0f, 6.2831853f);
    const int claros = static_cast<int>(lado * lado / TERRENO_POR_CLARO);
    for (int k = 0; k < claros; k++) {
        terreno.claros.push_back(Entre(estado, -0.5f * lado, 0.5f * lado));
        terreno.claros.push_back(Entre(estado, -0.5f * lado, 0.5f * lado));
        terreno.claros.push_back(Entre(estado, RADIO_CLARO_MINIMO, RADIO_CLARO_MAXIMO));
    }
    Reparte_Claros(terreno, lado);
    std::vector<float> pos(3 * static_cast<size_t>(n)), esc(n), gir(n);
    std::vector<unsigned char> tip(n);
    const long long candidatos =
        CANDIDATOS_POR_ARBOL * static_cast<long long>(n) + CANDIDATOS_MINIMOS;
    int i = 0;
    for (long long c = 0; i < n && c < candidatos; c++) {
        const float x = Entre(estado, -0.5f * lado, 0.5f * lado);
        const float z = Entre(estado, -0.5f * lado, 0.5f * lado);
        if (Uniforme(estado) >= Densidad(terreno, x, z)) continue;
        pos[3 * i] = x;
        pos[3 * i + 1] = 0.0f;
        pos[3 * i + 2] = z;
        tip[i] = static_cast<unsigned char>(Tipo_En(terreno, x, z, Uniforme(estado), tipos));
        esc[i] = Entre(estado, ESCALA_MINIMA, ESCALA_MAXIMA);
        gir[i] = Entre(estado, 0.0f, 6.2831853f);
        i++;
    }
    if (i < n) {
        Avisa("el terreno solo tiene sitio para %.0f de %.0f arboles", i, n);
        pos.resize(3 * static_cast<size_t>(i));
        tip.resize(i);
        esc.resize(i);
        gir.resize(i);
    }
    coloca(pos, tip, esc, gir);
}

// Why the tree i of the lists cannot stand, or an empty text when it can.
static std::string Motivo_Arbol(size_t i, const std::vector<float>& pos,
                                const std::vector<unsigned char>& tip,
                                const std::vector<float>& esc, const std::vector<float>& gir,
                                float mitad, int tipos) {
    char texto[160];
    texto[0] = '\0';
    if (!(std::fabs(pos[3 * i]) <= mitad && std::fabs(pos[3 * i + 2]) <= mitad))
        snprintf(texto, sizeof texto, "el arbol %zu esta fuera del terreno (%g, %g), de %g de lado",
                 i, pos[3 * i], pos[3 * i + 2], 2.0f * mitad);
    else if (!std::isfinite(pos[3 * i + 1]))
        snprintf(texto, sizeof texto, "el arbol %zu tiene el pie a la altura %g", i,
                 pos[3 * i + 1]);
    else if (tip[i] >= tipos)
        snprintf(texto, sizeof texto, "el arbol %zu es del tipo %d y hay %d tipos", i, tip[i],
                 tipos);
    else if (!(esc[i] >= ESCALA_BOSQUE_MINIMA && esc[i] <= ESCALA_BOSQUE_MAXIMA))
        snprintf(texto, sizeof texto, "el arbol %zu tiene escala %g, fuera de %g a %g", i, esc[i],
                 ESCALA_BOSQUE_MINIMA, ESCALA_BOSQUE_MAXIMA);
    else if (!std::isfinite(gir[i]))
        snprintf(texto, sizeof texto, "el arbol %zu tiene giro %g", i, gir[i]);
    return texto;
}

bool c_bosque::coloca(const std::vector<float>& pos, const std::vector<unsigned char>& tip,
                      const std::vector<float>& esc, const std::vector<float>& gir) {
    const size_t n = tip.size();
    const float mitad = 0.5f * lado;
    const int tipos = formas.empty() ? TIPOS_BOSQUE_MAXIMOS : static_cast<int>(formas.size());
    std::string motivo;
    if (n > static_cast<size_t>(ARBOLES_BOSQUE_MAXIMOS))
        motivo = std::to_string(n) + " arboles, mas de " + std::to_string(ARBOLES_BOSQUE_MAXIMOS);
    else if (pos.size() != 3 * n || esc.size() != n || gir.size() != n)
        motivo = "listas de longitudes distintas (" + std::to_string(pos.size()) +
                 " coordenadas, " + std::to_string(n) + " tipos, " + std::to_string(esc.size()) +
                 " escalas, " + std::to_string(gir.size()) + " giros)";
    for (size_t i = 0; motivo.empty() && i < n; i++)
        motivo = Motivo_Arbol(i, pos, tip, esc, gir, mitad, tipos);
    if (!motivo.empty()) {
        fprintf(stderr, "Bosque: %s\n", motivo.c_str());
        fflush(stderr);
        return false;
    }
    std::vector<int> celda(n);
    for (size_t i = 0; i < n; i++) {
        const int cx =
            std::min(celdas_lado - 1, static_cast<int>((pos[3 * i] + mitad) / lado_celda));
        const int cz =
            std::min(celdas_lado - 1, static_cast<int>((pos[3 * i + 2] + mitad) / lado_celda));
        celda[i] = cz * celdas_lado + cx;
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
    mide_celdas();
    return true;
}

// The cells' boxes reach from the lowest to the highest point of any tree's sphere (before the
// kinds are known, from the foot to twice the scale above it).
void c_bosque::mide_celdas() {
    techo_celda_max = 0.0f;
    piso_celda_min = 0.0f;
    for (size_t t = 0; t < tipo.size(); t++) {
        float abajo = 0.0f, arriba = 2.0f;
        if (tipo[t] < formas.size()) {
            const t_forma& f = formas[tipo[t]];
            abajo = f.centro[1] - f.radio;
            arriba = f.centro[1] + f.radio;
        }
        techo_celda_max = std::max(techo_celda_max, posicion[3 * t + 1] + arriba * escala[t]);
        piso_celda_min = std::min(piso_celda_min, posicion[3 * t + 1] + abajo * escala[t]);
    }
}
