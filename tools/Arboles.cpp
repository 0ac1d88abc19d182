// Arboles: the scene's pictures, the cracked-earth ground and three kinds of tree, each tree seen
// from the side and from above.
//
// The ground is built on a torus (periodic noise and a periodic crack network), so that the
// picture repeats on every ground square without seams. Each tree is grown as a small 3D model of
// bark pieces and leaves, lit once from the scene's light direction with the shade its own
// foliage casts, then drawn twice in depth order, from the side and from above, so that both
// pictures show the same tree at the same size. Drawing is supersampled for anti-aliased edges.
//
// Needs: the image writers and the 3D models' grower (no OpenGL).
#include "Generadores.h"

#include "Crecimiento_Arboles.h"
#include "Escritura_Imagenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const CARPETA = "/Imagen/Arboles";

// The ground picture: one ground square carries it whole.
static const int LADO_TIERRA = 256;

// The tree pictures: the program stretches them over a 2 by 2 square whose lower edge stands on
// the ground, so 128 pixels make one scene unit.
static const int LADO_ARBOL = 256;
static const int SUBMUESTREO = 4;       // samples per pixel and axis while drawing a tree
static const float MARGEN_ARBOL = 5.0f; // pixels left clear beside and above a tree

// Where the scene's light comes from while the trees and the ground stand still, (-4, 4, 4):
// left, above, and behind the starting camera.
static const float LUZ_ESCENA[3] = {-1.0f, 1.0f, 1.0f};

//----------------------------------------------------------------------------------------------
// Small maths (the vectors and the generator are the grower's)
//----------------------------------------------------------------------------------------------

struct t_color {
    float r, g, b;
};

// Colour arithmetic, just what the drawing needs.
static t_color operator+(t_color a, t_color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
static t_color operator*(t_color a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
static t_color Mezcla(t_color a, t_color b, float t) {
    return a * (1.0f - t) + b * t;
}

// A colour given in 0..255 per channel.
static constexpr t_color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

static float Limita(float v, float bajo, float alto) {
    return std::min(alto, std::max(bajo, v));
}

// Hermite step from 0 at a to 1 at b.
static float Suave(float a, float b, float v) {
    float t = Limita((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One byte from a channel value in 0..1.
static unsigned char Byte(float v) {
    return static_cast<unsigned char>(std::lround(Limita(v, 0.0f, 1.0f) * 255.0f));
}

//----------------------------------------------------------------------------------------------
// Randomness: hashed lattices, so every build writes the same bytes
//----------------------------------------------------------------------------------------------

// Scrambles 32 bits (a fixed integer hash), for values tied to lattice points.
static uint32_t Revuelve(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// i modulo n, also for negative i.
static int Modulo(int i, int n) {
    return ((i % n) + n) % n;
}

// A hash of the lattice point (i, j) wrapped to a period of n, mixed with a per-use value.
static uint32_t Hash_Celda(int i, int j, int n, uint32_t sal) {
    return Revuelve(static_cast<uint32_t>(Modulo(i, n)) +
                    Revuelve(static_cast<uint32_t>(Modulo(j, n)) + Revuelve(sal)));
}

// The same hash as a float in [0, 1).
static float Azar_Celda(int i, int j, int n, uint32_t sal) {
    return (Hash_Celda(i, j, n, sal) >> 8) * (1.0f / 16777216.0f);
}

// Gradient noise over the plane, repeating every `periodo` lattice cells; about -0.7..0.7.
static float Ruido(float x, float y, int periodo, uint32_t sal) {
    int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    float fx = x - i, fy = y - j;
    auto pendiente = [&](int di, int dj) {
        float a = Azar_Celda(i + di, j + dj, periodo, sal) * 2.0f * PI;
        return std::cos(a) * (fx - di) + std::sin(a) * (fy - dj);
    };
    // Quintic fade, so the noise has no creases along the lattice lines.
    auto funde = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    float sx = funde(fx), sy = funde(fy);
    float abajo = pendiente(0, 0) + sx * (pendiente(1, 0) - pendiente(0, 0));
    float arriba = pendiente(0, 1) + sx * (pendiente(1, 1) - pendiente(0, 1));
    return abajo + sy * (arriba - abajo);
}

// Fractal noise on the unit square (u, v), seamless across its edges: octaves of Ruido whose
// periods are whole multiples of the base period.
static float Ruido_Periodico(float u, float v, int periodo, int octavas, uint32_t sal) {
    float suma = 0.0f, amplitud = 1.0f;
    for (int o = 0; o < octavas; o++) {
        suma += amplitud * Ruido(u * periodo, v * periodo, periodo, sal + 977u * o);
        periodo *= 2;
        amplitud *= 0.5f;
    }
    return suma;
}

//----------------------------------------------------------------------------------------------
// The ground: cracked dry earth
//----------------------------------------------------------------------------------------------

// Distance to the border of the cell a point lies in, and that cell, in a Voronoi diagram of one
// jittered point per cell of an n by n grid that wraps round.
struct t_voronoi {
    float borde; // in cell widths
    uint32_t celda;
};

// The jittered point of lattice cell (i, j), relative to the cell's corner.
static void Punto_Celda(int i, int j, int n, uint32_t sal, float& px, float& py) {
    px = 0.1f + 0.8f * Azar_Celda(i, j, n, sal);
    py = 0.1f + 0.8f * Azar_Celda(i, j, n, sal + 1u);
}

// The periodic Voronoi diagram at (x, y) in cell widths: the nearest point first, then the exact
// distance to each bisector between it and its neighbours.
static t_voronoi Voronoi(float x, float y, int n, uint32_t sal) {
    int ci = static_cast<int>(std::floor(x)), cj = static_cast<int>(std::floor(y));
    float fx = x - ci, fy = y - cj;
    int mi = 0, mj = 0;
    float mx = 0.0f, my = 0.0f, mejor = 1e9f;
    for (int dj = -1; dj <= 1; dj++) {
        for (int di = -1; di <= 1; di++) {
            float px, py;
            Punto_Celda(ci + di, cj + dj, n, sal, px, py);
            float rx = di + px - fx, ry = dj + py - fy;
            float d = rx * rx + ry * ry;
            if (d < mejor) mejor = d, mx = rx, my = ry, mi = di, mj = dj;
        }
    }
    float borde = 1e9f;
    for (int dj = mj - 2; dj <= mj + 2; dj++) {
        for (int di = mi - 2; di <= mi + 2; di++) {
            if (di == mi && dj == mj) continue;
            float px, py;
            Punto_Celda(ci + di, cj + dj, n, sal, px, py);
            float rx = di + px - fx, ry = dj + py - fy;
            float ex = rx - mx, ey = ry - my, e = std::sqrt(ex * ex + ey * ey);
            borde = std::min(borde, ((mx + rx) * 0.5f * ex + (my + ry) * 0.5f * ey) / e);
        }
    }
    return {borde, Hash_Celda(ci + mi, cj + mj, n, sal)};
}

// The crack networks: wide cracks round the large plates, and finer ones that split some plates
// further and die out elsewhere.
struct t_grieta {
    int celdas;      // plates across the picture
    float ancho;     // half width in pixels, before the noise widens or narrows it
    float variacion; // how much the noise changes that half width
    float bisel;     // width in pixels over which a plate's edge falls into the crack
    uint32_t sal;
};
static const t_grieta GRIETAS[] = {
    {6, 1.7f, 1.1f, 9.0f, 11u},
    {13, -0.15f, 1.6f, 4.0f, 23u},
};

static const t_color TIERRA_OCRE = Rgb(190, 142, 92);
static const t_color TIERRA_CLARA = Rgb(214, 182, 136);
static const t_color TIERRA_GRIETA = Rgb(78, 56, 38);
static const int PERIODO_ONDULACION = 4; // noise cells across the picture that bend the cracks
static const float ONDULACION = 0.022f;  // how far the cracks are bent, in picture widths

// The earth at one point of the unit square: its colour before shading and its height.
struct t_tierra {
    t_color color;
    float altura;
};

// The earth at (u, v) in the unit square, which wraps round in both directions.
static t_tierra Muestra_Tierra(float u, float v) {
    // Bending the plane before looking up the plates makes the cracks wander like real ones.
    float bu = u + ONDULACION * Ruido_Periodico(u, v, PERIODO_ONDULACION, 3, 101u);
    float bv = v + ONDULACION * Ruido_Periodico(u, v, PERIODO_ONDULACION, 3, 202u);
    float altura = 0.0f, grieta = 0.0f, fondo = 0.0f;
    uint32_t placa = 0;
    for (const t_grieta& g : GRIETAS) {
        t_voronoi vor = Voronoi(bu * g.celdas, bv * g.celdas, g.celdas, g.sal);
        float borde = vor.borde * LADO_TIERRA / g.celdas;
        float ancho = g.ancho + g.variacion * Ruido_Periodico(u, v, 8, 2, g.sal + 7u);
        if (ancho > 0.0f) {
            float dentro = 1.0f - Suave(ancho - 0.6f, ancho + 0.6f, borde);
            grieta = std::max(grieta, dentro);
            fondo = std::max(fondo, dentro * (1.0f - borde / (ancho + 0.6f)));
        }
        // A plate falls away only towards a crack that is there: where a crack dies out, its
        // plates join level.
        float abierta = Suave(-0.3f, 0.5f, ancho);
        altura += g.bisel * (1.0f - abierta * (1.0f - Suave(0.0f, g.bisel, borde - ancho)));
        placa = placa * 31u + vor.celda;
    }
    float mancha = 0.5f + 0.8f * Ruido_Periodico(u, v, 3, 3, 303u);
    float grano = Ruido_Periodico(u, v, 64, 2, 404u);
    float tono = (Revuelve(placa) >> 8) * (1.0f / 16777216.0f);
    t_color tierra = Mezcla(TIERRA_OCRE, TIERRA_CLARA, Limita(mancha + 0.3f * (tono - 0.5f), 0, 1));
    tierra = tierra * (0.94f + 0.1f * tono + 0.12f * grano);
    t_color hueco = TIERRA_GRIETA * (0.75f + 0.25f * (1.0f - fondo));
    return {Mezcla(tierra, hueco, grieta), altura + 0.5f * grano};
}

// Light on the ground picture: its left side and its bottom face the scene's light, since the
// picture's top lies away from the starting camera. Components: right, down, out of the picture.
static const t_v3 LUZ_TIERRA = {-1.0f, 1.0f, 1.6f};
static const float RELIEVE = 0.22f; // how steep the heights look to the light

// Shades each sample by the slope of the heights around it, wrapping round at the edges.
static void Sombrea_Tierra(const std::vector<t_tierra>& tierra, t_imagen& imagen) {
    const int n = LADO_TIERRA;
    t_v3 luz = Unitario(LUZ_TIERRA);
    auto altura = [&](int x, int y) { return tierra[Modulo(y, n) * n + Modulo(x, n)].altura; };
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            float dx = (altura(x + 1, y) - altura(x - 1, y)) * 0.5f;
            float dy = (altura(x, y + 1) - altura(x, y - 1)) * 0.5f;
            t_v3 normal = Unitario({-dx * RELIEVE, -dy * RELIEVE, 1.0f});
            float luz_llana = luz.z; // a flat plate keeps its colour
            float sombra = 1.0f + 0.9f * (Punto(normal, luz) - luz_llana);
            t_color c = tierra[y * n + x].color * Limita(sombra, 0.55f, 1.3f);
            unsigned char* p = imagen.en(x, y);
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b);
        }
    }
}

// Samples the earth on the torus, shades it and writes it as JPEG.
bool Genera_Tierra(const std::string& directorio) {
    const std::string carpeta = directorio + CARPETA;
    if (!Crea_Directorio(carpeta)) return false;
    std::vector<t_tierra> tierra(LADO_TIERRA * LADO_TIERRA);
    for (int y = 0; y < LADO_TIERRA; y++)
        for (int x = 0; x < LADO_TIERRA; x++)
            tierra[y * LADO_TIERRA + x] =
                Muestra_Tierra((x + 0.5f) / LADO_TIERRA, (y + 0.5f) / LADO_TIERRA);
    t_imagen imagen(LADO_TIERRA, LADO_TIERRA, 3);
    Sombrea_Tierra(tierra, imagen);
    return Escribe_JPEG(carpeta + "/Tierra_Cuarteada_2.jpg", imagen, 90);
}

//----------------------------------------------------------------------------------------------
// Trees: a 3D model of bark pieces and leaves
//----------------------------------------------------------------------------------------------
// Model units are picture pixels: x to the right, y up from the ground, z towards the viewer of
// the side picture; the trunk's foot stands at the origin.

// Bark kinds; the thin twigs inside the clumps of every tree share one.
enum e_corteza { CORTEZA_FRONDOSO, CORTEZA_ABETO, CORTEZA_ABEDUL, CORTEZA_RAMITA };

// One short piece of a branch: a cylinder that narrows from a to b.
struct t_tramo {
    t_v3 a, b;
    float radio_a, radio_b;
    float recorrido; // length along the branch up to a, so the bark's pattern runs on
    float marca;     // shift of the bark's pattern, different on every branch
    e_corteza corteza;
    float sol_a, sol_b, cielo_a, cielo_b; // share of the light and of the sky reaching a and b
};

// One leaf or needle: a small flat ellipse.
struct t_hoja {
    t_v3 centro;
    t_v3 eje; // the long axis, at its full length
    float ancho;
    t_v3 normal;
    float variacion; // 0..1: which shade of its tree's colours the leaf takes
    t_color color;   // set when lit
};

struct t_arbol {
    std::vector<t_tramo> tramos;
    std::vector<t_hoja> hojas;
};

// The size of one kind of leaf, in pixels.
struct t_forma_hoja {
    float largo, ancho;
};

// The golden angle as the pictures were first drawn with it, to five places: the spirals of the
// round tree's crown and of the birch's branches turn by it, and the pictures stay as they are.
static const float ANGULO_AUREO_IMAGENES = 2.39996f;
static const float TRAMO_MAXIMO = 6.0f; // longer branches are cut so that they sort among leaves

// Adds a branch from a to b that narrows from ra to rb; returns its length, so that a branch made
// of several straight parts can carry its bark pattern on.
static float Anade_Rama(t_arbol& arbol, t_v3 a, t_v3 b, float ra, float rb, e_corteza corteza,
                        float marca, float recorrido = 0.0f) {
    float largo = Longitud(b - a);
    int piezas = std::max(1, static_cast<int>(std::ceil(largo / TRAMO_MAXIMO)));
    for (int k = 0; k < piezas; k++) {
        float t0 = static_cast<float>(k) / piezas, t1 = static_cast<float>(k + 1) / piezas;
        arbol.tramos.push_back({a + (b - a) * t0, a + (b - a) * t1, ra + (rb - ra) * t0,
                                ra + (rb - ra) * t1, recorrido + largo * t0, marca, corteza, 0, 0,
                                0, 0});
    }
    return largo;
}

// Adds a branch along the points of a polyline, with one radius per point.
static void Anade_Rama_Curva(t_arbol& arbol, const std::vector<t_v3>& puntos,
                             const std::vector<float>& radios, e_corteza corteza, float marca) {
    float recorrido = 0.0f;
    for (size_t i = 0; i + 1 < puntos.size(); i++)
        recorrido += Anade_Rama(arbol, puntos[i], puntos[i + 1], radios[i], radios[i + 1], corteza,
                                marca, recorrido);
}

// Adds one leaf at centro, its long axis along `a_lo_largo`, its face turned towards `hacia`
// give or take a little.
static void Anade_Hoja(t_arbol& arbol, c_azar& azar, const t_forma_hoja& forma, t_v3 centro,
                       t_v3 a_lo_largo, t_v3 hacia, float variacion) {
    t_v3 normal = Unitario(hacia + azar.direccion() * 0.6f);
    t_v3 eje = Unitario(a_lo_largo) * (forma.largo * azar.entre(0.8f, 1.2f));
    arbol.hojas.push_back({centro, eje, forma.ancho, normal, variacion, {0, 0, 0}});
}

// Adds a clump of leaves round centro, thicker towards its surface, and the twigs that carry it
// from the branch's end at base.
static void Anade_Mata(t_arbol& arbol, c_azar& azar, const t_forma_hoja& forma, t_v3 base,
                       t_v3 centro, float radio, float densidad) {
    for (int k = 0; k < 4; k++)
        Anade_Rama(arbol, base, centro + azar.direccion() * (radio * 0.75f), 1.3f, 0.5f,
                   CORTEZA_RAMITA, 0);
    float variacion_mata = azar.uniforme();
    int hojas = static_cast<int>(densidad * radio * radio);
    for (int i = 0; i < hojas; i++) {
        t_v3 d = azar.direccion();
        float r = radio * std::pow(azar.uniforme(), 0.4f);
        t_v3 centro_hoja = centro + t_v3{d.x * r, d.y * r * 0.8f, d.z * r};
        const float variacion = 0.6f * variacion_mata + 0.4f * azar.uniforme();
        const t_v3 a_lo_largo = azar.direccion();
        Anade_Hoja(arbol, azar, forma, centro_hoja, a_lo_largo, d + ARRIBA * 0.3f, variacion);
    }
}

//----------------------------------------------------------------------------------------------
// The three kinds of tree
//----------------------------------------------------------------------------------------------
// The grower lays them out; here each gets its trunk, its bark, its leaves and needles. The
// trunks stand 6 pixels below the ground, so that they reach the picture's bottom edge.

// The parts the grower lays out, made into bark of the given kind and clumps of the given leaf.
static t_brotes Brotes(t_arbol& arbol, e_corteza corteza, const t_forma_hoja& forma,
                       float densidad);

// The broad round tree: a short thick trunk that forks into limbs under a round crown.
static const t_forma_hoja HOJA_FRONDOSO = {6.5f, 3.6f};
static const float DENSIDAD_FRONDOSO = 0.5f; // leaves per square pixel of a clump's radius

// Grows the round tree: flared trunk, then limbs and crown.
static void Crece_Frondoso(t_arbol& arbol, c_azar& azar) {
    const t_v3 pie = {0, -6, 0}, cuello = {0, 14, 0};
    Anade_Rama_Curva(arbol, {pie, cuello, CRUZ_FRONDOSO}, {15.0f, 10.5f, 8.5f}, CORTEZA_FRONDOSO,
                     0);
    Copa_Frondoso(azar, ANGULO_AUREO_IMAGENES,
                  Brotes(arbol, CORTEZA_FRONDOSO, HOJA_FRONDOSO, DENSIDAD_FRONDOSO));
}

// The fir: a spray of needles along each branch.
static const t_forma_hoja AGUJA = {8.0f, 1.7f};
static const int RAMAS_ENTRE_PISOS = 3;

// One branch of the fir: its spine, and a spray of needles along it, widest in its middle, that
// hangs at its sides and reaches past the spine's end.
static void Anade_Rama_Abeto(t_arbol& arbol, c_azar& azar, const t_rama_abeto& r) {
    Anade_Rama_Curva(arbol, {r.base, r.medio, Sobre_Rama(r.base, r.medio, r.punta, 0.9f)},
                     {r.grosor, r.grosor * 0.7f, 0.5f}, CORTEZA_ABETO, azar.entre(0, 50));
    float variacion_rama = azar.uniforme();
    const float paso = 2.0f;
    for (float s = 4.0f; s < r.largo; s += paso) {
        float t = s / r.largo;
        t_v3 eje = Sobre_Rama(r.base, r.medio, r.punta, t);
        float ancho = 0.36f * r.largo * std::pow(std::sin(PI * std::min(1.0f, t * 1.1f)), 0.6f) + 3;
        int agujas = 2 + static_cast<int>(ancho * 0.4f);
        for (int i = 0; i < agujas; i++) {
            float desvio = azar.entre(-ancho, ancho);
            t_v3 centro = eje + r.lado * desvio -
                          ARRIBA * (std::fabs(desvio) * 0.3f + azar.entre(-1.5f, 3.0f));
            // Needles point out along the branch and hang a little to its sides.
            float signo = desvio < 0 ? -1.0f : 1.0f;
            t_v3 aguja =
                r.fuera * 0.7f + r.lado * (signo * 0.5f) - ARRIBA * 0.5f + azar.direccion() * 0.35f;
            const float variacion = 0.5f * variacion_rama + 0.5f * azar.uniforme();
            Anade_Hoja(arbol, azar, AGUJA, centro, aguja, r.fuera * 0.8f + ARRIBA * 0.6f,
                       variacion);
        }
    }
}

// Grows the fir: its trunk, its tiers, and its leader.
static void Crece_Abeto(t_arbol& arbol, c_azar& azar) {
    Anade_Rama(arbol, {0, -6, 0}, {0, ALTO_ABETO, 0}, 7.5f, 1.0f, CORTEZA_ABETO, 0);
    t_brotes brotes;
    brotes.rama_abeto = [&arbol](c_azar& a, const t_rama_abeto& r) {
        Anade_Rama_Abeto(arbol, a, r);
    };
    Pisos_Abeto(azar, RAMAS_ENTRE_PISOS, brotes);
    // The leader: needles close round the top of the trunk.
    for (float y = ALTO_ABETO - 18.0f; y < ALTO_ABETO; y += 1.0f) {
        for (int i = 0; i < 3; i++) {
            const float variacion = azar.uniforme();
            const t_v3 aguja = azar.direccion() + ARRIBA;
            const float x = azar.entre(-2, 2), z = azar.entre(-2, 2);
            Anade_Hoja(arbol, azar, AGUJA, {x, y, z}, aguja, ARRIBA, variacion);
        }
    }
}

// The birch: a slender bent white trunk and small clumps of small leaves with much air between
// them.
static const t_forma_hoja HOJA_ABEDUL = {4.8f, 3.0f};
static const float DENSIDAD_ABEDUL = 0.55f;

// Grows the birch: its bent trunk, then its branches and clumps.
static void Crece_Abedul(t_arbol& arbol, c_azar& azar) {
    const std::vector<t_v3> tronco = Tronco_Abedul(-6.0f);
    Anade_Rama_Curva(arbol, tronco, {6.5f, 5.5f, 4.2f, 2.8f, 1.0f}, CORTEZA_ABEDUL, 0);
    Ramas_Abedul(azar, tronco, ANGULO_AUREO_IMAGENES,
                 Brotes(arbol, CORTEZA_ABEDUL, HOJA_ABEDUL, DENSIDAD_ABEDUL));
}

// Bark and leaves for what the grower lays out: limbs and branches of the tree's bark, each with
// its own shift of the bark's pattern; twigs of the twigs' bark.
static t_brotes Brotes(t_arbol& arbol, e_corteza corteza, const t_forma_hoja& forma,
                       float densidad) {
    t_brotes b;
    b.marca = [](c_azar& azar, e_rama tipo) {
        return tipo == RAMA_RAMITA ? 0.0f : azar.entre(0, 50);
    };
    b.rama = [&arbol, corteza](c_azar&, const std::vector<t_v3>& puntos,
                               const std::vector<float>& radios, e_rama tipo, float marca) {
        Anade_Rama_Curva(arbol, puntos, radios, tipo == RAMA_RAMITA ? CORTEZA_RAMITA : corteza,
                         marca);
    };
    b.mata = [&arbol, forma, densidad](c_azar& azar, t_v3 base, t_v3 centro, float radio) {
        Anade_Mata(arbol, azar, forma, base, centro, radio, densidad);
    };
    return b;
}

//----------------------------------------------------------------------------------------------
// Fitting and lighting a tree
//----------------------------------------------------------------------------------------------

// Scales the tree about its trunk's foot so that it fills the picture short of the margins,
// both from the side and from above.
static void Ajusta_Tamano(t_arbol& arbol) {
    float ancho = 1.0f, alto = 1.0f;
    auto abarca = [&](t_v3 p, float radio) {
        ancho = std::max({ancho, std::fabs(p.x) + radio, std::fabs(p.z) + radio});
        alto = std::max(alto, p.y + radio);
    };
    for (const t_tramo& t : arbol.tramos)
        abarca(t.a, t.radio_a), abarca(t.b, t.radio_b);
    for (const t_hoja& h : arbol.hojas)
        abarca(h.centro, Longitud(h.eje) * 0.5f);
    float escala =
        std::min((LADO_ARBOL * 0.5f - MARGEN_ARBOL) / ancho, (LADO_ARBOL - MARGEN_ARBOL) / alto);
    for (t_tramo& t : arbol.tramos) {
        t.a = t.a * escala, t.b = t.b * escala;
        t.radio_a *= escala, t.radio_b *= escala, t.recorrido *= escala;
    }
    for (t_hoja& h : arbol.hojas) {
        h.centro = h.centro * escala, h.eje = h.eje * escala;
        h.ancho *= escala;
    }
}

// Leaf area per volume on a coarse grid round the tree: the foliage's shade is read from it.
struct t_follaje {
    static const int CELDA = 8; // pixels
    static const int NX = LADO_ARBOL / CELDA, NY = LADO_ARBOL / CELDA + 2, NZ = NX;
    t_v3 origen = {-LADO_ARBOL * 0.5f, -2.0f * CELDA, -LADO_ARBOL * 0.5f};
    std::vector<float> densidad = std::vector<float>(NX * NY * NZ, 0.0f);

    float& en(int i, int j, int k) { return densidad[(k * NY + j) * NX + i]; }
    float en(int i, int j, int k) const {
        if (i < 0 || j < 0 || k < 0 || i >= NX || j >= NY || k >= NZ) return 0.0f;
        return densidad[(k * NY + j) * NX + i];
    }
};

// How thick foliage takes light away: the share of a leaf's area that faces a ray.
static const float OPACIDAD_FOLLAJE = 0.5f;

// Adds up the area of the leaves in each cell of the grid.
static t_follaje Mide_Follaje(const t_arbol& arbol) {
    t_follaje f;
    const float volumen = t_follaje::CELDA * t_follaje::CELDA * t_follaje::CELDA;
    for (const t_hoja& h : arbol.hojas) {
        t_v3 p = (h.centro - f.origen) * (1.0f / t_follaje::CELDA);
        int i = static_cast<int>(std::floor(p.x)), j = static_cast<int>(std::floor(p.y)),
            k = static_cast<int>(std::floor(p.z));
        if (i < 0 || j < 0 || k < 0 || i >= f.NX || j >= f.NY || k >= f.NZ) continue;
        f.en(i, j, k) += PI * 0.25f * Longitud(h.eje) * h.ancho / volumen;
    }
    return f;
}

// The foliage's density at p, interpolated between the grid's cell centres.
static float Densidad(const t_follaje& f, t_v3 p) {
    t_v3 q = (p - f.origen) * (1.0f / t_follaje::CELDA) - t_v3{0.5f, 0.5f, 0.5f};
    int i = static_cast<int>(std::floor(q.x)), j = static_cast<int>(std::floor(q.y)),
        k = static_cast<int>(std::floor(q.z));
    float fx = q.x - i, fy = q.y - j, fz = q.z - k;
    float suma = 0.0f;
    for (int c = 0; c < 8; c++) {
        int di = c & 1, dj = (c >> 1) & 1, dk = c >> 2;
        float peso = (di ? fx : 1 - fx) * (dj ? fy : 1 - fy) * (dk ? fz : 1 - fz);
        suma += peso * f.en(i + di, j + dj, k + dk);
    }
    return suma;
}

// Whether p lies within the foliage grid.
static bool Dentro(const t_follaje& f, t_v3 p) {
    t_v3 q = (p - f.origen) * (1.0f / t_follaje::CELDA);
    return q.x >= 0 && q.y >= 0 && q.z >= 0 && q.x <= f.NX && q.y <= f.NY && q.z <= f.NZ;
}

// The share of light that comes through the foliage to p from the direction dir.
static float Transmision(const t_follaje& f, t_v3 p, t_v3 dir) {
    const float paso = 4.0f;
    float optica = 0.0f;
    for (t_v3 q = p + dir * paso; Dentro(f, q); q = q + dir * paso)
        optica += Densidad(f, q) * paso;
    return std::exp(-OPACIDAD_FOLLAJE * optica);
}

// The share of the open sky seen from p: light through the foliage straight up and from four
// sides halfway down.
static float Cielo(const t_follaje& f, t_v3 p) {
    const t_v3 direcciones[] = {
        {0, 1, 0}, {0.7f, 0.7f, 0}, {-0.7f, 0.7f, 0}, {0, 0.7f, 0.7f}, {0, 0.7f, -0.7f}};
    float suma = 0.0f;
    for (t_v3 d : direcciones)
        suma += Transmision(f, p, d);
    return suma / 5.0f;
}

// The colours of one kind of tree's leaves: in shade, half lit, in full light, and a tint that
// some clumps lean to.
struct t_colores_hoja {
    t_color sombra, medio, luz, tinte;
};

// How much of a leaf's brightness comes from the open sky and from the light.
static const float CIELO_HOJA = 0.3f;
static const float SOL_HOJA = 0.9f;

// A leaf's colour for a brightness in 0..1 and its shade variation.
static t_color Color_Hoja(const t_colores_hoja& c, float brillo, float variacion) {
    brillo = Limita(brillo + 0.18f * (variacion - 0.5f), 0.0f, 1.0f);
    t_color color = brillo < 0.5f ? Mezcla(c.sombra, c.medio, brillo * 2.0f)
                                  : Mezcla(c.medio, c.luz, brillo * 2.0f - 1.0f);
    return Mezcla(color, c.tinte * (0.5f + brillo), 0.5f * Suave(0.65f, 1.0f, variacion));
}

// Lights every leaf and bark piece once, from the scene's light, with the foliage's shade.
static void Ilumina(t_arbol& arbol, const t_colores_hoja& colores) {
    t_follaje follaje = Mide_Follaje(arbol);
    t_v3 luz = Unitario({LUZ_ESCENA[0], LUZ_ESCENA[1], LUZ_ESCENA[2]});
    for (t_hoja& h : arbol.hojas) {
        // Leaves let some light through, so one turned away is not black.
        float frente = Limita(0.35f + 0.65f * Punto(h.normal, luz), 0.0f, 1.0f);
        float brillo = CIELO_HOJA * Cielo(follaje, h.centro) +
                       SOL_HOJA * frente * Transmision(follaje, h.centro, luz);
        h.color = Color_Hoja(colores, brillo, h.variacion);
    }
    for (t_tramo& t : arbol.tramos) {
        t.sol_a = Transmision(follaje, t.a, luz), t.sol_b = Transmision(follaje, t.b, luz);
        t.cielo_a = Cielo(follaje, t.a), t.cielo_b = Cielo(follaje, t.b);
    }
}

//----------------------------------------------------------------------------------------------
// Drawing a tree
//----------------------------------------------------------------------------------------------

// A way of looking at the tree: the model's directions of the picture's right, of its up and
// towards the viewer, and the picture row where the trunk's foot lies.
struct t_vista {
    t_v3 derecha, arriba, hacia;
    float fila_pie;
};
static const t_vista VISTA_LADO = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, static_cast<float>(LADO_ARBOL)};
// From above, laid as the program's crossed squares lay it on a tree fixed in the scene: their
// second square turns a quarter about -Y and the top one then a quarter about -X, so the
// picture's right runs along the tree's +Z and its top along +X, the side the side picture shows
// on its right. The light and the crown then fall where the side picture has them.
static const t_vista VISTA_ARRIBA = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, LADO_ARBOL * 0.5f};

// The program draws the top picture as a level square 0.35 units above the tree's centre,
// which stands one unit above the ground: at this model height.
static const float ALTURA_VISTA_ARRIBA = 1.35f * LADO_ARBOL / 2.0f;
static const float SIN_CORTE = -LADO_ARBOL; // below every tree

// The supersampled drawing of one picture: colour and whether anything covers each sample.
struct t_lienzo {
    int lado = LADO_ARBOL * SUBMUESTREO;
    std::vector<t_color> color = std::vector<t_color>(lado * lado, t_color{0, 0, 0});
    std::vector<unsigned char> lleno = std::vector<unsigned char>(lado * lado, 0);

    void pinta(int x, int y, t_color c) {
        color[y * lado + x] = c;
        lleno[y * lado + x] = 1;
    }
};

// A model point in the lienzo's samples (y down) and its depth towards the viewer.
struct t_proyeccion {
    float x, y, profundidad;
};

// Where a model point falls in the lienzo of a view.
static t_proyeccion Proyecta(const t_vista& v, t_v3 p) {
    return {(LADO_ARBOL * 0.5f + Punto(p, v.derecha)) * SUBMUESTREO,
            (v.fila_pie - Punto(p, v.arriba)) * SUBMUESTREO, Punto(p, v.hacia)};
}

// The range of sample rows or columns a shape from lo to hi touches, clipped to the lienzo.
static void Rango(float lo, float hi, int lado, int& desde, int& hasta) {
    desde = std::max(0, static_cast<int>(std::floor(lo)));
    hasta = std::min(lado - 1, static_cast<int>(std::ceil(hi)));
}

// Fills an ellipse centred at (cx, cy) whose long axis of half length a runs along the unit
// vector (ux, uy), its short axis half length b.
static void Pinta_Elipse(t_lienzo& l, float cx, float cy, float ux, float uy, float a, float b,
                         t_color c) {
    // The ellipse's bounding box: thin needles lying across the picture cover few rows.
    float ex = std::sqrt(a * a * ux * ux + b * b * uy * uy);
    float ey = std::sqrt(a * a * uy * uy + b * b * ux * ux);
    int x0, x1, y0, y1;
    Rango(cx - ex, cx + ex, l.lado, x0, x1);
    Rango(cy - ey, cy + ey, l.lado, y0, y1);
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float s = (dx * ux + dy * uy) / a, t = (dy * ux - dx * uy) / b;
            if (s * s + t * t <= 1.0f) l.pinta(x, y, c);
        }
    }
}

// Draws a leaf as the ellipse its outline makes in the view, in its lit colour.
static void Dibuja_Hoja(t_lienzo& l, const t_vista& v, const t_hoja& h) {
    t_proyeccion c = Proyecta(v, h.centro);
    // The leaf's long axis as the picture shows it; one seen end on is drawn as a round spot.
    float ex = Punto(h.eje, v.derecha), ey = -Punto(h.eje, v.arriba);
    float largo = std::sqrt(ex * ex + ey * ey);
    float ancho = h.ancho * 0.5f * SUBMUESTREO;
    float a = std::max(largo * 0.5f * SUBMUESTREO, ancho);
    float ux = largo > 1e-4f ? ex / largo : 1.0f, uy = largo > 1e-4f ? ey / largo : 0.0f;
    Pinta_Elipse(l, c.x, c.y, ux, uy, a, ancho, h.color);
}

// Bark colour at a point of a branch: u runs across it from -1 to 1, s along it in pixels, and
// the point stands `altura` pixels above the ground.
static t_color Color_Corteza(e_corteza corteza, float u, float s, float marca, float altura) {
    switch (corteza) {
    case CORTEZA_FRONDOSO: {
        // Long dark furrows down the trunk.
        float surco = Ruido(u * 4.0f + marca, s * 0.035f, 1024, 31u);
        return Rgb(98, 80, 62) * (0.95f + 0.6f * surco);
    }
    case CORTEZA_ABETO:
        return Rgb(104, 72, 50) * (0.95f + 0.4f * Ruido(u * 2.0f + marca, s * 0.3f, 1024, 37u));
    case CORTEZA_RAMITA:
        return Rgb(70, 56, 46);
    case CORTEZA_ABEDUL: {
        // White bark with dark patches across it, turning dark and rough at the foot.
        float mancha = Ruido(s * 0.2f + marca, u * 0.9f, 1024, 41u);
        t_color c = Mezcla(Rgb(226, 222, 212), Rgb(48, 42, 38), Suave(0.18f, 0.3f, mancha));
        return Mezcla(c, Rgb(70, 62, 56), 1.0f - Suave(4.0f, 26.0f, altura));
    }
    }
    return {0, 0, 0};
}

// How bright bark is in deep shade, and how much the open sky adds to that.
static const float BRILLO_MINIMO_CORTEZA = 0.22f;
static const float CIELO_CORTEZA = 0.3f;

// Draws a bark piece as a round cylinder lit from the scene's light: brighter on the side that
// faces it, darker where the foliage shades it.
static void Dibuja_Tramo(t_lienzo& l, const t_vista& v, const t_tramo& t) {
    t_proyeccion a = Proyecta(v, t.a), b = Proyecta(v, t.b);
    float ra = t.radio_a * SUBMUESTREO, rb = t.radio_b * SUBMUESTREO;
    float dx = b.x - a.x, dy = b.y - a.y, largo2 = dx * dx + dy * dy, largo = std::sqrt(largo2);
    // Across the piece on the picture (any unit vector when it is seen end on).
    float nx = largo > 1e-4f ? -dy / largo : 1.0f, ny = largo > 1e-4f ? dx / largo : 0.0f;
    t_v3 luz = Unitario({LUZ_ESCENA[0], LUZ_ESCENA[1], LUZ_ESCENA[2]});
    t_v3 luz_vista = {Punto(luz, v.derecha), Punto(luz, v.arriba), Punto(luz, v.hacia)};
    float largo_modelo = Longitud(t.b - t.a);
    int x0, x1, y0, y1;
    Rango(std::min(a.x - ra, b.x - rb), std::max(a.x + ra, b.x + rb), l.lado, x0, x1);
    Rango(std::min(a.y - ra, b.y - rb), std::max(a.y + ra, b.y + rb), l.lado, y0, y1);
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
            float s = largo2 > 1e-8f ? Limita((px * dx + py * dy) / largo2, 0.0f, 1.0f) : 0.0f;
            float radio = ra + (rb - ra) * s;
            float ox = px - dx * s, oy = py - dy * s;
            if (ox * ox + oy * oy > radio * radio || radio <= 0.0f) continue;
            float u = Limita((ox * nx + oy * ny) / radio, -1.0f, 1.0f);
            // The cylinder's normal in the picture (right, up, towards the viewer).
            t_v3 normal = {u * nx, -u * ny, std::sqrt(1.0f - u * u)};
            float sol =
                std::max(0.0f, Punto(normal, luz_vista)) * (t.sol_a + (t.sol_b - t.sol_a) * s);
            float cielo = t.cielo_a + (t.cielo_b - t.cielo_a) * s;
            float brillo = BRILLO_MINIMO_CORTEZA + CIELO_CORTEZA * cielo + 0.8f * sol;
            float altura = t.a.y + (t.b.y - t.a.y) * s;
            t_color c =
                Color_Corteza(t.corteza, u, t.recorrido + s * largo_modelo, t.marca, altura);
            l.pinta(x, y, c * brillo);
        }
    }
}

// Draws the tree from the farthest piece to the nearest, leaving out what lies below the height
// corte.
static void Dibuja_Arbol(const t_arbol& arbol, const t_vista& v, float corte, t_lienzo& l) {
    struct t_pieza {
        float profundidad;
        int indice; // a leaf from 0 up, a bark piece as -1 - its index
    };
    std::vector<t_pieza> piezas;
    for (size_t i = 0; i < arbol.hojas.size(); i++) {
        t_v3 centro = arbol.hojas[i].centro;
        if (centro.y >= corte) piezas.push_back({Punto(centro, v.hacia), static_cast<int>(i)});
    }
    for (size_t i = 0; i < arbol.tramos.size(); i++) {
        t_v3 centro = (arbol.tramos[i].a + arbol.tramos[i].b) * 0.5f;
        if (centro.y >= corte) piezas.push_back({Punto(centro, v.hacia), -1 - static_cast<int>(i)});
    }
    std::stable_sort(piezas.begin(), piezas.end(), [](const t_pieza& p, const t_pieza& q) {
        return p.profundidad < q.profundidad;
    });
    for (const t_pieza& p : piezas) {
        if (p.indice >= 0)
            Dibuja_Hoja(l, v, arbol.hojas[p.indice]);
        else
            Dibuja_Tramo(l, v, arbol.tramos[-1 - p.indice]);
    }
}

// Averages each pixel's samples: coverage becomes alpha, the covered samples' mean the colour.
static t_imagen Reduce(const t_lienzo& l) {
    t_imagen imagen(LADO_ARBOL, LADO_ARBOL, 4);
    const float muestras = SUBMUESTREO * SUBMUESTREO;
    for (int y = 0; y < LADO_ARBOL; y++) {
        for (int x = 0; x < LADO_ARBOL; x++) {
            t_color suma = {0, 0, 0};
            int llenas = 0;
            for (int j = 0; j < SUBMUESTREO; j++) {
                for (int i = 0; i < SUBMUESTREO; i++) {
                    int k = (y * SUBMUESTREO + j) * l.lado + x * SUBMUESTREO + i;
                    if (!l.lleno[k]) continue;
                    suma = suma + l.color[k];
                    llenas++;
                }
            }
            unsigned char* p = imagen.en(x, y);
            if (llenas > 0) suma = suma * (1.0f / llenas);
            p[0] = Byte(suma.r), p[1] = Byte(suma.g), p[2] = Byte(suma.b);
            p[3] = Byte(llenas / muestras);
        }
    }
    return imagen;
}

// Gives every fully transparent pixel the colour of the nearest covered ones, spreading outwards
// a ring at a time, so that linear filtering at the cut-out's edge blends towards the tree's own
// colours rather than towards black. Unlike the baker's Extiende_Color, which spreads a few rings
// from all eight neighbours, this fills the whole picture from the four side neighbours: the
// pictures were made so, and their bytes are kept.
static void Rellena_Transparentes(t_imagen& imagen) {
    const int n = imagen.ancho;
    std::vector<unsigned char> hecho(n * n);
    for (int i = 0; i < n * n; i++)
        hecho[i] = imagen.pixeles[i * 4 + 3] > 0;
    for (bool cambio = true; cambio;) {
        cambio = false;
        std::vector<unsigned char> antes = hecho;
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                if (antes[y * n + x]) continue;
                int suma[3] = {0, 0, 0}, vecinos = 0;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; k++) {
                    int vx = x + dx[k], vy = y + dy[k];
                    if (vx < 0 || vy < 0 || vx >= n || vy >= n || !antes[vy * n + vx]) continue;
                    for (int c = 0; c < 3; c++)
                        suma[c] += imagen.en(vx, vy)[c];
                    vecinos++;
                }
                if (vecinos == 0) continue;
                for (int c = 0; c < 3; c++)
                    imagen.en(x, y)[c] = static_cast<unsigned char>(suma[c] / vecinos);
                hecho[y * n + x] = 1;
                cambio = true;
            }
        }
    }
}

//----------------------------------------------------------------------------------------------
// The tree pictures
//----------------------------------------------------------------------------------------------

struct t_clase_arbol {
    const char* nombre; // file name without ".png"; the top view adds "_Arriba"
    uint64_t inicio;    // the fixed start value of its random generator
    void (*crece)(t_arbol&, c_azar&);
    t_colores_hoja colores;
    // The height below which the top view leaves the tree out. A round crown is widest about
    // where the program lays its top picture and is seen whole; a fir's lower tiers reach far
    // wider than its top, and drawn at that height they would stick out of it like a plate.
    float corte_arriba;
};

static const t_clase_arbol CLASES[] = {
    {"Arbol_1",
     0x6A09E667F3BCC908ULL,
     Crece_Frondoso,
     {Rgb(24, 50, 20), Rgb(60, 104, 36), Rgb(152, 192, 74), Rgb(128, 136, 42)},
     SIN_CORTE},
    {"Arbol_2",
     0xBB67AE8584CAA73BULL,
     Crece_Abeto,
     {Rgb(14, 38, 30), Rgb(38, 88, 60), Rgb(120, 170, 110), Rgb(52, 92, 100)},
     ALTURA_VISTA_ARRIBA},
    {"Arbol_3",
     0x3C6EF372FE94F82BULL,
     Crece_Abedul,
     {Rgb(100, 52, 14), Rgb(204, 128, 28), Rgb(252, 214, 88), Rgb(214, 72, 24)},
     SIN_CORTE},
};

// Draws the tree as one view sees it, from the height corte up, and writes the picture.
static bool Escribe_Vista(const t_arbol& arbol, const t_vista& vista, float corte,
                          const std::string& ruta) {
    t_lienzo lienzo;
    Dibuja_Arbol(arbol, vista, corte, lienzo);
    t_imagen imagen = Reduce(lienzo);
    Rellena_Transparentes(imagen);
    return Escribe_PNG(ruta, imagen);
}

// Grows, fits and lights each kind of tree, then writes its two pictures.
bool Genera_Arboles(const std::string& directorio) {
    const std::string carpeta = directorio + CARPETA;
    if (!Crea_Directorio(carpeta)) return false;
    for (const t_clase_arbol& clase : CLASES) {
        c_azar azar(clase.inicio);
        t_arbol arbol;
        clase.crece(arbol, azar);
        Ajusta_Tamano(arbol);
        Ilumina(arbol, clase.colores);
        const std::string base = carpeta + "/" + clase.nombre;
        if (!Escribe_Vista(arbol, VISTA_LADO, SIN_CORTE, base + ".png") ||
            !Escribe_Vista(arbol, VISTA_ARRIBA, clase.corte_arriba, base + "_Arriba.png"))
            return false;
    }
    return true;
}
