// Arboles_3D: growing the three kinds of tree and compiling them into display lists.
//
// The grower (Crecimiento_Arboles, shared with the data generator's pictures of the same kinds)
// lays a tree out in the units of a 256-pixel picture, foot at the origin; here it becomes bark
// cylinders and leaf quads, is scaled about its foot into the box of the framework's tree
// squares, and is compiled. Growth draws on one small generator started from the tree's number,
// in a fixed order, so the same number gives the same vertices on every run.
#include "Arboles_3D.h"

#include "Crecimiento_Arboles.h"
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

// The generator's start for a tree's number: consecutive numbers start far apart.
static uint64_t Inicio_Azar(unsigned int numero) {
    return 0x9E3779B97F4A7C15ULL * (static_cast<uint64_t>(numero) + 1);
}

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
    explicit t_crecimiento(unsigned int numero) : azar(Inicio_Azar(numero)) {}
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

// The sides of the cylinders of each kind of branch (e_rama).
static const int LADOS_RAMAS[] = {LADOS_LIMBO, LADOS_RAMA, LADOS_RAMITA};

// The parts the grower lays out, made into bark and leaves: branches in the bark's colour,
// clumps of the given leaf, and (the fir's) needles.
static t_brotes Brotes(t_crecimiento& c, const t_forma_hoja& forma);

// The broad round tree: a short thick trunk that forks into limbs, and clumps of leaves spread
// over a round crown.
static const t_forma_hoja HOJA_FRONDOSO = {16.0f, 11.0f, 55, 3};

// Grows the broad round tree.
static void Crece_Frondoso(t_crecimiento& c) {
    const t_v3 pie = {0, 0, 0}, cuello = {0, 18, 0};
    Rama(c.corteza[CORTEZA], {pie, cuello, CRUZ_FRONDOSO}, {15.0f, 10.5f, 8.5f}, LADOS_TRONCO);
    Copa_Frondoso(c.azar, ANGULO_AUREO, Brotes(c, HOJA_FRONDOSO));
}

// The fir: each branch carries sprays of needles along it, widest in its middle.
static const float PASO_AGUJAS = 11.0f; // pixels between the sprays along a branch
static const float ANCHO_AGUJAS = 8.0f;
static const int RAMAS_ENTRE_PISOS = 2;

// One branch of the fir: its spine in the twigs' colour, and a spray of needles to each side
// every few pixels.
static void Rama_Abeto(t_crecimiento& c, const t_rama_abeto& r) {
    Rama(c.corteza[MARCAS], {r.base, r.medio, r.punta}, {r.grosor, r.grosor * 0.7f, 0.5f},
         LADOS_RAMITA);
    for (float s = 5.0f; s < r.largo; s += PASO_AGUJAS) {
        const float t = s / r.largo;
        const t_v3 eje = Sobre_Rama(r.base, r.medio, r.punta, t);
        const float ancho = 0.36f * r.largo *
                            std::pow(std::max(0.0f, std::sin(PI * std::min(1.0f, t * 1.1f))), 0.6f);
        for (float signo : {-1.0f, 1.0f}) {
            const t_v3 hacia = r.fuera * 0.6f + r.lado * (signo * 0.7f) - ARRIBA * 0.35f +
                               c.azar.direccion() * 0.2f;
            Hoja(c, eje, hacia, ancho + PASO_AGUJAS, ANCHO_AGUJAS, r.fuera * 0.8f + ARRIBA * 0.6f);
        }
    }
}

// Grows the fir.
static void Crece_Abeto(t_crecimiento& c) {
    Rama(c.corteza[CORTEZA], {{0, 0, 0}, {0, ALTO_ABETO, 0}}, {7.5f, 1.0f}, LADOS_TRONCO);
    Pisos_Abeto(c.azar, RAMAS_ENTRE_PISOS, Brotes(c, t_forma_hoja{}));
    // The leader: sprays close round the top of the trunk, pointing up.
    for (int i = 0; i < 8; i++)
        Hoja(c, {0, ALTO_ABETO - 20.0f + 2.0f * i, 0}, c.azar.direccion() + ARRIBA * 1.5f, 14.0f,
             ANCHO_AGUJAS, ARRIBA);
}

// The birch: a white trunk with dark marks, and small clumps of small leaves with much air
// between them.
static const t_forma_hoja HOJA_ABEDUL = {11.0f, 8.0f, 19, 1};
static const float PIEZA_TRONCO_ABEDUL = 12.0f; // length of the trunk's pieces, white or marked
static const float PARTE_MARCADA = 0.22f;       // share of the trunk's pieces that are dark

// Grows the birch.
static void Crece_Abedul(t_crecimiento& c) {
    const std::vector<t_v3> tronco = Tronco_Abedul(0.0f);
    const float radio_pie = 6.5f, radio_punta = 1.0f, alto = tronco.back().y;
    // The trunk in short pieces, some of them dark.
    for (float y = 0.0f; y < alto; y += PIEZA_TRONCO_ABEDUL) {
        const float y1 = std::min(alto, y + PIEZA_TRONCO_ABEDUL);
        const int parte = c.azar.uniforme() < PARTE_MARCADA ? MARCAS : CORTEZA;
        Tramo(c.corteza[parte], A_Altura(tronco, y),
              radio_pie + (radio_punta - radio_pie) * y / alto, A_Altura(tronco, y1),
              radio_pie + (radio_punta - radio_pie) * y1 / alto, LADOS_TRONCO);
    }
    Ramas_Abedul(c.azar, tronco, ANGULO_AUREO, Brotes(c, HOJA_ABEDUL));
}

// Bark and leaves for what the grower lays out.
static t_brotes Brotes(t_crecimiento& c, const t_forma_hoja& forma) {
    t_brotes b;
    b.rama = [&c](c_azar&, const std::vector<t_v3>& puntos, const std::vector<float>& radios,
                  e_rama tipo,
                  float) { Rama(c.corteza[CORTEZA], puntos, radios, LADOS_RAMAS[tipo]); };
    b.mata = [&c, forma](c_azar&, t_v3 base, t_v3 centro, float radio) {
        Mata(c, forma, base, centro, radio);
    };
    b.rama_abeto = [&c](c_azar&, const t_rama_abeto& r) { Rama_Abeto(c, r); };
    return b;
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
