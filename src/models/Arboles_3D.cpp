// Arboles_3D: growing the three kinds of tree and compiling them into display lists.
//
// A tree is grown in the units of a 256-pixel picture, foot at the origin, the way the data
// generator's pictures of the same kinds are drawn, then scaled about its foot into the box of
// the framework's tree squares. Growth draws on one small generator started from the tree's number,
// in a fixed order, so the same number gives the same vertices on every run.
#include "Arboles_3D.h"

#include "Materiales.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const char* const RUTA_HOJA = "Imagen/Arboles/Hoja.png";
const unsigned int SEMILLAS_ARBOL_3D[TIPOS_ARBOL_3D] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u};

static const float PI = 3.14159265f;
static const float ANGULO_AUREO = 2.39996323f; // radians: successive branches never line up

// The box the grown tree is scaled into, a little short of its faces so no leaf is cut.
static const float LIMITE_CAJA = 0.97f;

// Colours of bark and leaves (red, green, blue), ambient equal to diffuse; the leaves' colour
// tints the pale leaf picture. The leaves match the demonstration's pictures of the same kinds.
struct t_colores_arbol {
    float corteza[3];
    float marcas[3]; // the birch's dark marks; the other kinds' twigs
    float hojas[3];
};
static const t_colores_arbol COLORES[TIPOS_ARBOL_3D] = {
    {{0.36f, 0.27f, 0.19f}, {0.30f, 0.23f, 0.17f}, {0.27f, 0.47f, 0.16f}},
    {{0.33f, 0.24f, 0.18f}, {0.28f, 0.21f, 0.16f}, {0.16f, 0.38f, 0.25f}},
    {{0.86f, 0.85f, 0.81f}, {0.17f, 0.15f, 0.14f}, {0.86f, 0.55f, 0.13f}},
};
static const float ESPECULAR = 0.05f; // bark and leaves are dull
static const float BRILLO = 8.0f;

// Sides of the cylinders, by thickness: trunks, limbs, branches, twigs.
static const int LADOS_TRONCO = 8, LADOS_LIMBO = 6, LADOS_RAMA = 4, LADOS_RAMITA = 3;

//----------------------------------------------------------------------------------------------
// Small maths and the generator
//----------------------------------------------------------------------------------------------

struct t_v3 {
    float x, y, z;
};

// Vector arithmetic, just what growing a tree needs.
static t_v3 operator+(t_v3 a, t_v3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
static t_v3 operator-(t_v3 a, t_v3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
static t_v3 operator*(t_v3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
static t_v3 Cruz(t_v3 a, t_v3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static float Longitud(t_v3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
static t_v3 Unitario(t_v3 a) {
    return a * (1.0f / std::max(Longitud(a), 1e-6f));
}

static const t_v3 ARRIBA = {0.0f, 1.0f, 0.0f};

// xorshift64*: small, fast, and the same sequence everywhere.
class c_azar {
  public:
    explicit c_azar(unsigned int semilla)
        : estado(0x9E3779B97F4A7C15ULL * (static_cast<uint64_t>(semilla) + 1)) {}
    uint32_t siguiente() {
        estado ^= estado >> 12;
        estado ^= estado << 25;
        estado ^= estado >> 27;
        return static_cast<uint32_t>((estado * 0x2545F4914F6CDD1DULL) >> 32);
    }
    // Uniform in [0, 1), and in [a, b).
    float uniforme() { return (siguiente() >> 8) * (1.0f / 16777216.0f); }
    float entre(float a, float b) { return a + (b - a) * uniforme(); }
    // A direction spread evenly over the sphere.
    t_v3 direccion() {
        const float z = entre(-1.0f, 1.0f), a = entre(0.0f, 2.0f * PI);
        const float r = std::sqrt(1.0f - z * z);
        return {r * std::cos(a), r * std::sin(a), z};
    }

  private:
    uint64_t estado;
};

//----------------------------------------------------------------------------------------------
// Meshes
//----------------------------------------------------------------------------------------------

struct t_vertice {
    t_v3 p, n;
    float s, t;
};

// What a tree is made of while it grows: bark triangles in two colours and leaf quads.
enum { CORTEZA, MARCAS, PARTES_CORTEZA };
struct t_crecimiento {
    c_azar azar;
    std::vector<t_vertice> corteza[PARTES_CORTEZA]; // triangles
    std::vector<t_vertice> hojas;                   // quads
    explicit t_crecimiento(unsigned int semilla) : azar(semilla) {}
};

// A tapered cylinder from a (radius ra) to b (radius rb), open at both ends, normals radial.
static void Tramo(std::vector<t_vertice>& m, t_v3 a, float ra, t_v3 b, float rb, int lados) {
    const t_v3 eje = Unitario(b - a);
    // The same reference for every piece of a branch, so consecutive pieces line up.
    const t_v3 referencia = std::fabs(eje.y) < 0.9f ? ARRIBA : t_v3{1.0f, 0.0f, 0.0f};
    const t_v3 u = Unitario(Cruz(eje, referencia)), w = Cruz(eje, u);
    for (int i = 0; i < lados; i++) {
        const float a0 = 2.0f * PI * i / lados, a1 = 2.0f * PI * (i + 1) / lados;
        const t_v3 d0 = u * std::cos(a0) + w * std::sin(a0);
        const t_v3 d1 = u * std::cos(a1) + w * std::sin(a1);
        const t_vertice abajo0 = {a + d0 * ra, d0, 0, 0}, abajo1 = {a + d1 * ra, d1, 0, 0};
        const t_vertice arriba0 = {b + d0 * rb, d0, 0, 0}, arriba1 = {b + d1 * rb, d1, 0, 0};
        m.insert(m.end(), {abajo0, abajo1, arriba1, abajo0, arriba1, arriba0});
    }
}

// A branch along a polyline, its radius falling from the first value to the last.
static void Rama(std::vector<t_vertice>& m, const std::vector<t_v3>& puntos,
                 const std::vector<float>& radios, int lados) {
    for (size_t i = 0; i + 1 < puntos.size(); i++)
        Tramo(m, puntos[i], radios[i], puntos[i + 1], radios[i + 1], lados);
}

// One leaf quad: its stalk at base, its length along eje, turned at random about eje; lit with
// the normal given (the foliage's outward direction, not the quad's, so a crown shades as a
// body does and the leaf looks the same from both faces).
static void Hoja(t_crecimiento& c, t_v3 base, t_v3 eje, float largo, float ancho, t_v3 normal) {
    const t_v3 e = Unitario(eje);
    const t_v3 lado = Unitario(Cruz(e, c.azar.direccion())) * (0.5f * ancho);
    const t_v3 n = Unitario(normal), punta = base + e * largo;
    c.hojas.insert(c.hojas.end(), {{base - lado, n, 0, 0},
                                   {base + lado, n, 1, 0},
                                   {punta + lado, n, 1, 1},
                                   {punta - lado, n, 0, 1}});
}

// A point between a and b, pushed aside at random so that branches are not straight.
static t_v3 Codo(c_azar& azar, t_v3 a, t_v3 b, float t, float desvio) {
    return a + (b - a) * t + azar.direccion() * (Longitud(b - a) * desvio);
}

// Shape of the leaves of one kind, in picture pixels.
struct t_forma_hoja {
    float largo, ancho;
    int por_mata; // leaves in a clump
    int ramitas;  // twigs that carry a clump from its branch
};

// A clump of leaves round centro, thicker towards its surface, carried by twigs from base.
static void Mata(t_crecimiento& c, const t_forma_hoja& forma, t_v3 base, t_v3 centro, float radio) {
    for (int k = 0; k < forma.ramitas; k++)
        Tramo(c.corteza[MARCAS], base, 1.3f, centro + c.azar.direccion() * (radio * 0.7f), 0.5f,
              LADOS_RAMITA);
    for (int i = 0; i < forma.por_mata; i++) {
        const t_v3 d = c.azar.direccion();
        const float r = radio * std::pow(c.azar.uniforme(), 0.4f);
        const t_v3 donde = centro + t_v3{d.x * r, d.y * r * 0.8f, d.z * r};
        Hoja(c, donde, c.azar.direccion(), forma.largo, forma.ancho, d + ARRIBA * 0.3f);
    }
}

//----------------------------------------------------------------------------------------------
// The three kinds
//----------------------------------------------------------------------------------------------

// The broad round tree: a short thick trunk that forks into limbs, and clumps of leaves spread
// over a round crown, each carried by a branch from the nearest limb.
static const t_forma_hoja HOJA_FRONDOSO = {16.0f, 11.0f, 55, 3};
static const t_v3 CENTRO_COPA = {0, 160, 0};
static const t_v3 RADIOS_COPA = {82, 62, 82};
static const int MATAS_FRONDOSO = 26, MATAS_DENTRO = 3, LIMBOS = 5;

// Centres of the clumps: evenly over the crown along a spiral, the underside left open for the
// limbs, and a few inside so that the crown is not hollow.
static std::vector<t_v3> Centros_Matas(c_azar& azar) {
    std::vector<t_v3> centros;
    const float giro = azar.entre(0, 2.0f * PI);
    for (int i = 0; i < MATAS_FRONDOSO; i++) {
        const float y = 1.0f - 2.0f * (i + 0.5f) / MATAS_FRONDOSO;
        if (y < -0.5f) continue;
        const float r = std::sqrt(1.0f - y * y), a = giro + i * ANGULO_AUREO;
        centros.push_back(CENTRO_COPA +
                          t_v3{r * std::cos(a) * RADIOS_COPA.x, y * RADIOS_COPA.y,
                               r * std::sin(a) * RADIOS_COPA.z} +
                          azar.direccion() * 6.0f);
    }
    for (int i = 0; i < MATAS_DENTRO; i++)
        centros.push_back(CENTRO_COPA + azar.direccion() * 25.0f);
    return centros;
}

// Grows the broad round tree.
static void Crece_Frondoso(t_crecimiento& c) {
    c_azar& azar = c.azar;
    const t_v3 pie = {0, 0, 0}, cuello = {0, 18, 0}, cruz = {2, 84, -1};
    Rama(c.corteza[CORTEZA], {pie, cuello, cruz}, {15.0f, 10.5f, 8.5f}, LADOS_TRONCO);
    std::vector<t_v3> limbos;
    const float giro = azar.entre(0, 2.0f * PI);
    for (int k = 0; k < LIMBOS; k++) {
        const float azimut = giro + k * 2.0f * PI / LIMBOS + azar.entre(-0.3f, 0.3f);
        const float fuera = azar.entre(42, 56);
        limbos.push_back(
            {fuera * std::cos(azimut), azar.entre(135, 150), fuera * std::sin(azimut)});
    }
    limbos.push_back({azar.entre(-6, 6), 185, azar.entre(-6, 6)});
    for (t_v3 fin : limbos)
        Rama(c.corteza[CORTEZA], {cruz, Codo(azar, cruz, fin, 0.5f, 0.08f), fin}, {7, 5.5f, 4},
             LADOS_LIMBO);
    for (t_v3 centro : Centros_Matas(azar)) {
        t_v3 limbo = limbos[0];
        for (t_v3 l : limbos)
            if (Longitud(l - centro) < Longitud(limbo - centro)) limbo = l;
        const float radio = azar.entre(22, 28);
        const t_v3 base = centro + Unitario(limbo - centro) * (radio * 0.5f);
        Rama(c.corteza[CORTEZA], {limbo, Codo(azar, limbo, base, 0.5f, 0.1f), base},
             {3.2f, 2.2f, 1.4f}, LADOS_RAMA);
        Mata(c, HOJA_FRONDOSO, base, centro, radio);
    }
}

// The fir: a straight trunk to the top and tiers of drooping branches that shorten upwards,
// shorter branches between the tiers, each branch carrying sprays of needles along it.
static const float ALTO_ABETO = 250.0f, BASE_COPA_ABETO = 46.0f, RAMA_MAXIMA_ABETO = 96.0f;
static const int PISOS_ABETO = 15;
static const float PASO_AGUJAS = 11.0f; // pixels between the sprays along a branch
static const float ANCHO_AGUJAS = 8.0f;

// The point at t (0..1) along a branch bent once, at its middle.
static t_v3 Sobre_Rama(t_v3 base, t_v3 medio, t_v3 punta, float t) {
    return t < 0.5f ? base + (medio - base) * (t * 2.0f)
                    : medio + (punta - medio) * (t * 2.0f - 1.0f);
}

// One branch of the fir from its trunk at base: a drooping spine with a spray of needles to
// each side every few pixels, widest in its middle.
static void Rama_Abeto(t_crecimiento& c, t_v3 base, float azimut, float largo) {
    const t_v3 fuera = {std::cos(azimut), 0, std::sin(azimut)}, lado = {-fuera.z, 0, fuera.x};
    const t_v3 medio = base + fuera * (largo * 0.5f) - ARRIBA * (largo * 0.16f);
    const t_v3 punta = base + fuera * largo - ARRIBA * (largo * 0.2f);
    const float grosor = 0.6f + 2.2f * largo / RAMA_MAXIMA_ABETO;
    Rama(c.corteza[MARCAS], {base, medio, punta}, {grosor, grosor * 0.7f, 0.5f}, LADOS_RAMITA);
    for (float s = 5.0f; s < largo; s += PASO_AGUJAS) {
        const float t = s / largo;
        const t_v3 eje = Sobre_Rama(base, medio, punta, t);
        const float ancho =
            0.36f * largo * std::pow(std::max(0.0f, std::sin(PI * std::min(1.0f, t * 1.1f))), 0.6f);
        for (float signo : {-1.0f, 1.0f}) {
            const t_v3 hacia =
                fuera * 0.6f + lado * (signo * 0.7f) - ARRIBA * 0.35f + c.azar.direccion() * 0.2f;
            Hoja(c, eje, hacia, ancho + PASO_AGUJAS, ANCHO_AGUJAS, fuera * 0.8f + ARRIBA * 0.6f);
        }
    }
}

// Grows the fir.
static void Crece_Abeto(t_crecimiento& c) {
    c_azar& azar = c.azar;
    Rama(c.corteza[CORTEZA], {{0, 0, 0}, {0, ALTO_ABETO, 0}}, {7.5f, 1.0f}, LADOS_TRONCO);
    const float piso = (ALTO_ABETO - 14.0f - BASE_COPA_ABETO) / (PISOS_ABETO - 1);
    for (int k = 0; k < PISOS_ABETO; k++) {
        const float f = static_cast<float>(k) / (PISOS_ABETO - 1);
        const float y = BASE_COPA_ABETO + piso * k + azar.entre(-2, 2);
        const float largo = 8.0f + RAMA_MAXIMA_ABETO * (1.0f - f);
        const int ramas = f < 0.5f ? 7 : 5;
        const float giro = azar.entre(0, 2.0f * PI);
        for (int r = 0; r < ramas; r++)
            Rama_Abeto(c, {0, y, 0}, giro + r * 2.0f * PI / ramas + azar.entre(-0.25f, 0.25f),
                       largo * azar.entre(0.8f, 1.05f));
        for (int r = 0; r < 2 && k + 1 < PISOS_ABETO; r++)
            Rama_Abeto(c, {0, y + piso * 0.5f, 0}, azar.entre(0, 2.0f * PI),
                       largo * azar.entre(0.4f, 0.6f));
    }
    // The leader: sprays close round the top of the trunk, pointing up.
    for (int i = 0; i < 8; i++)
        Hoja(c, {0, ALTO_ABETO - 20.0f + 2.0f * i, 0}, azar.direccion() + ARRIBA * 1.5f, 14.0f,
             ANCHO_AGUJAS, ARRIBA);
}

// The birch: a slender bent white trunk with dark marks, rising branches whose tips droop, and
// small clumps of small leaves with much air between them.
static const t_forma_hoja HOJA_ABEDUL = {11.0f, 8.0f, 19, 1};
static const int RAMAS_ABEDUL = 20;
static const float PRIMERA_RAMA_ABEDUL = 92.0f, ULTIMA_RAMA_ABEDUL = 218.0f;
static const float PIEZA_TRONCO_ABEDUL = 12.0f; // length of the trunk's pieces, white or marked
static const float PARTE_MARCADA = 0.22f;       // share of the trunk's pieces that are dark

// One branch of the birch: rising, then bending down, with side twigs that carry clumps.
static void Rama_Abedul(t_crecimiento& c, t_v3 base, float azimut, float elevacion, float largo) {
    c_azar& azar = c.azar;
    const t_v3 dir = {std::cos(elevacion) * std::cos(azimut), std::sin(elevacion),
                      std::cos(elevacion) * std::sin(azimut)};
    const t_v3 medio = base + dir * (largo * 0.5f);
    const t_v3 punta = base + dir * largo - ARRIBA * (largo * 0.35f);
    Rama(c.corteza[CORTEZA], {base, medio, punta}, {2.4f, 1.5f, 0.6f}, LADOS_RAMA);
    Mata(c, HOJA_ABEDUL, punta, punta - ARRIBA * 4.0f, azar.entre(11, 15));
    for (int k = 0; k < 3; k++) {
        const t_v3 desde = Sobre_Rama(base, medio, punta, azar.entre(0.35f, 0.85f));
        const t_v3 hacia = Unitario(dir + azar.direccion() * 0.9f - ARRIBA * 0.6f);
        const t_v3 fin = desde + hacia * azar.entre(16, 26);
        Tramo(c.corteza[CORTEZA], desde, 1.0f, fin, 0.5f, LADOS_RAMITA);
        Mata(c, HOJA_ABEDUL, fin, fin, azar.entre(10, 14));
    }
}

// The point of a rising polyline at height y, and its radius there.
static t_v3 A_Altura(const std::vector<t_v3>& linea, float y) {
    size_t i = 1;
    while (i + 1 < linea.size() && linea[i].y < y)
        i++;
    const float t = (y - linea[i - 1].y) / (linea[i].y - linea[i - 1].y);
    return linea[i - 1] + (linea[i] - linea[i - 1]) * t;
}

// Grows the birch.
static void Crece_Abedul(t_crecimiento& c) {
    c_azar& azar = c.azar;
    const std::vector<t_v3> tronco = {
        {0, 0, 0}, {4, 60, 2}, {-3, 125, -2}, {3, 185, 1}, {0, 236, 0}};
    const float radio_pie = 6.5f, radio_punta = 1.0f, alto = tronco.back().y;
    // The trunk in short pieces, some of them dark.
    for (float y = 0.0f; y < alto; y += PIEZA_TRONCO_ABEDUL) {
        const float y1 = std::min(alto, y + PIEZA_TRONCO_ABEDUL);
        const int parte = azar.uniforme() < PARTE_MARCADA ? MARCAS : CORTEZA;
        Tramo(c.corteza[parte], A_Altura(tronco, y),
              radio_pie + (radio_punta - radio_pie) * y / alto, A_Altura(tronco, y1),
              radio_pie + (radio_punta - radio_pie) * y1 / alto, LADOS_TRONCO);
    }
    for (int k = 0; k < RAMAS_ABEDUL; k++) {
        const float f = static_cast<float>(k) / (RAMAS_ABEDUL - 1);
        const float y = PRIMERA_RAMA_ABEDUL + (ULTIMA_RAMA_ABEDUL - PRIMERA_RAMA_ABEDUL) * f;
        // Longest a third of the way up, so the crown is a tall oval.
        const float largo =
            (30.0f + 55.0f * std::sin(PI * (0.2f + 0.8f * f))) * azar.entre(0.9f, 1.1f);
        Rama_Abedul(c, A_Altura(tronco, y), k * ANGULO_AUREO + azar.entre(-0.3f, 0.3f),
                    azar.entre(0.6f, 1.0f), largo);
    }
    Mata(c, HOJA_ABEDUL, tronco.back(), tronco.back(), 14);
}

//----------------------------------------------------------------------------------------------
// Fitting and compiling
//----------------------------------------------------------------------------------------------

// Scales every vertex about the foot (the origin) so that the tree fills the box short of its
// faces, and moves its lowest point (the rim of the trunk's foot) to the box's floor.
static void Ajusta_A_Caja(t_crecimiento& c) {
    float ancho = 1e-6f, bajo = 0.0f, alto = 1e-6f;
    auto recorre = [&](auto&& hace) {
        for (auto& m : c.corteza)
            for (t_vertice& v : m)
                hace(v);
        for (t_vertice& v : c.hojas)
            hace(v);
    };
    recorre([&](t_vertice& v) {
        ancho = std::max({ancho, std::fabs(v.p.x), std::fabs(v.p.z)});
        alto = std::max(alto, v.p.y);
        bajo = std::min(bajo, v.p.y);
    });
    const float escala = std::min(LIMITE_CAJA / ancho, (1.0f + LIMITE_CAJA) / (alto - bajo));
    recorre([&](t_vertice& v) { v.p = (v.p - ARRIBA * bajo) * escala - ARRIBA; });
}

// Loads a material of the given colour, dull.
static void Activa_Material(const float* color) {
    c_material m;
    for (int i = 0; i < 3; i++) {
        m.ambiente[i] = m.difusa[i] = color[i];
        m.especular[i] = ESPECULAR;
    }
    m.brillo = BRILLO;
    m.activa();
}

// Issues a batch of vertices with their normals (and texture coordinates for leaves), and
// keeps them as one part of the tree.
static void Emite(GLenum primitiva, const std::vector<t_vertice>& m, const float* color,
                  c_arbol_3D& arbol) {
    const bool hojas = primitiva == GL_QUADS;
    arbol.partes.push_back({static_cast<int>(arbol.vertices.size() / 3),
                            static_cast<int>(m.size()),
                            hojas,
                            {color[0], color[1], color[2]},
                            ESPECULAR,
                            BRILLO});
    glBegin(primitiva);
    for (const t_vertice& v : m) {
        glNormal3f(v.n.x, v.n.y, v.n.z);
        if (hojas) glTexCoord2f(v.s, v.t);
        glVertex3f(v.p.x, v.p.y, v.p.z);
        arbol.vertices.insert(arbol.vertices.end(), {v.p.x, v.p.y, v.p.z});
        arbol.normales.insert(arbol.normales.end(), {v.n.x, v.n.y, v.n.z});
        arbol.coordenadas.insert(arbol.coordenadas.end(), {v.s, v.t});
    }
    glEnd();
}

// Grows the tree and compiles it.
c_arbol_3D::c_arbol_3D(int tipo_pedido, unsigned int semilla_dada, c_textura_2D* hoja)
    : tipo(tipo_pedido >= 0 && tipo_pedido < TIPOS_ARBOL_3D ? tipo_pedido : ARBOL_FRONDOSO),
      semilla(semilla_dada), lista(0), triangulos(0), hojas(0) {
    for (int i = 0; i < 3; i++) {
        caja_minimo[i] = -1.0f;
        caja_maximo[i] = 1.0f;
    }
    t_crecimiento c(semilla);
    static void (*const CRECE[TIPOS_ARBOL_3D])(t_crecimiento&) = {Crece_Frondoso, Crece_Abeto,
                                                                  Crece_Abedul};
    CRECE[tipo](c);
    Ajusta_A_Caja(c);
    const t_colores_arbol& colores = COLORES[tipo];

    lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    Activa_Material(colores.corteza);
    Emite(GL_TRIANGLES, c.corteza[CORTEZA], colores.corteza, *this);
    Activa_Material(colores.marcas);
    Emite(GL_TRIANGLES, c.corteza[MARCAS], colores.marcas, *this);
    // A leaf is seen from both faces whatever culling the caller has on.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    Activa_Material(colores.hojas);
    if (hoja != nullptr) hoja->activa();
    Emite(GL_QUADS, c.hojas, colores.hojas, *this);
    if (hoja != nullptr) hoja->desactiva();
    glPopAttrib();
    glEndList();

    hojas = static_cast<int>(c.hojas.size() / 4);
    triangulos =
        static_cast<int>((c.corteza[CORTEZA].size() + c.corteza[MARCAS].size()) / 3) + 2 * hojas;
}

// Releases the list.
c_arbol_3D::~c_arbol_3D() {
    glDeleteLists(lista, 1);
}

// Draws the tree.
void c_arbol_3D::dibuja() const {
    glCallList(lista);
}
