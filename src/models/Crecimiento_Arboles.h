// Crecimiento_Arboles: how the three kinds of tree grow, without drawing them.
//
// The 3D models compile a grown tree into a display list; the data generator draws its pictures
// of the same kinds from one. Both grow a tree here, in the units of a 256-pixel picture with
// the trunk's foot at the origin (y up): the grower lays out where limbs, branches and clumps
// go, drawing on one small generator in a fixed order, and hands each part to the caller's
// t_brotes as it goes. The caller makes its own trunk, leaves and needles, and may draw its own
// numbers from the same generator in between; every draw is sequenced, so the same start gives
// the same tree on every compiler.
//
// Needs: nothing but the standard library. Compiled with -ffp-contract=off (as is every program
// that includes this header), so that growth is float-exact on every machine.
#ifndef CRECIMIENTO_ARBOLES_H
#define CRECIMIENTO_ARBOLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

//----------------------------------------------------------------------------------------------
// Small maths and the generator
//----------------------------------------------------------------------------------------------

const float PI = 3.14159265f;

struct t_v3 {
    float x, y, z;
};

// Vector arithmetic, just what growing and drawing a tree need.
inline t_v3 operator+(t_v3 a, t_v3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline t_v3 operator-(t_v3 a, t_v3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline t_v3 operator*(t_v3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline float Punto(t_v3 a, t_v3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline t_v3 Cruz(t_v3 a, t_v3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Longitud(t_v3 a) {
    return std::sqrt(Punto(a, a));
}
// a at unit length; a zero vector stays (nearly) zero rather than dividing by zero.
inline t_v3 Unitario(t_v3 a) {
    return a * (1.0f / std::max(Longitud(a), 1e-6f));
}

const t_v3 ARRIBA = {0.0f, 1.0f, 0.0f};

// xorshift64*: small, fast, and the same sequence everywhere.
class c_azar {
  public:
    explicit c_azar(uint64_t inicio) : estado(inicio) {}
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
    t_v3 direccion();

  private:
    uint64_t estado;
};

// A point between a and b, pushed aside at random so that branches are not straight.
t_v3 Codo(c_azar& azar, t_v3 a, t_v3 b, float t, float desvio);

// The point at t (0..1) along a branch bent once, at its middle.
t_v3 Sobre_Rama(t_v3 base, t_v3 medio, t_v3 punta, float t);

// The point of a rising polyline at height y.
t_v3 A_Altura(const std::vector<t_v3>& linea, float y);

//----------------------------------------------------------------------------------------------
// What the caller makes of the parts
//----------------------------------------------------------------------------------------------

// Branches by thickness: a limb from the trunk, a branch, a twig.
enum e_rama { RAMA_LIMBO, RAMA_RAMA, RAMA_RAMITA };

// One branch of the fir, from its trunk: a spine that droops from base through medio to punta.
struct t_rama_abeto {
    t_v3 base, medio, punta;
    t_v3 fuera, lado; // level directions: away from the trunk, and across the branch
    float largo, grosor;
};

// The caller's side of growth, called in growth order with the generator.
struct t_brotes {
    // A number the caller draws for a limb or a branch before it is laid out (the pictures shift
    // their bark pattern by it); absent, nothing is drawn and the branch gets 0.
    std::function<float(c_azar&, e_rama)> marca;
    // A branch along a polyline, one radius per point.
    std::function<void(c_azar&, const std::vector<t_v3>& puntos, const std::vector<float>& radios,
                       e_rama, float marca)>
        rama;
    // A clump of leaves round centro, carried from base.
    std::function<void(c_azar&, t_v3 base, t_v3 centro, float radio)> mata;
    // A fir branch: the caller draws its spine and its needles.
    std::function<void(c_azar&, const t_rama_abeto&)> rama_abeto;
};

//----------------------------------------------------------------------------------------------
// The three kinds
//----------------------------------------------------------------------------------------------

// The golden angle in radians: successive points of a spiral this far apart never line up.
const float ANGULO_AUREO = 2.39996323f;

// The broad round tree: where its trunk forks into limbs. From there, Copa_Frondoso grows a ring
// of limbs and a leader, and clumps of leaves spread over a round crown (successive clumps
// `angulo` apart round it), each carried by a branch from the nearest limb.
const t_v3 CRUZ_FRONDOSO = {2, 84, -1};
void Copa_Frondoso(c_azar& azar, float angulo, const t_brotes& brotes);

// The fir: a straight trunk to ALTO_ABETO, and Pisos_Abeto grows tiers of drooping branches
// that shorten upwards, with entre_pisos shorter branches between each tier and the next.
const float ALTO_ABETO = 250.0f;
const float RAMA_MAXIMA_ABETO = 96.0f;
void Pisos_Abeto(c_azar& azar, int entre_pisos, const t_brotes& brotes);

// The birch: a slender bent trunk along the polyline Tronco_Abedul gives, its foot at the height
// pie, and Ramas_Abedul grows on that trunk a spiral of rising branches whose tips droop
// (successive branches `angulo` apart), with small clumps on side twigs, and a clump at the top.
std::vector<t_v3> Tronco_Abedul(float pie);
void Ramas_Abedul(c_azar& azar, const std::vector<t_v3>& tronco, float angulo,
                  const t_brotes& brotes);

#endif
