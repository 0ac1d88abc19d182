// Crecimiento_Arboles: laying out the three kinds of tree, for the 3D models and the pictures.
//
// Every number is drawn in its own statement, in the order the trees were first grown in, so
// that the layout does not hang on the order a compiler evaluates a call's arguments in.
#include "Crecimiento_Arboles.h"

//----------------------------------------------------------------------------------------------
// Small maths
//----------------------------------------------------------------------------------------------

// A direction spread evenly over the sphere.
t_v3 c_azar::direccion() {
    const float z = entre(-1.0f, 1.0f), a = entre(0.0f, 2.0f * PI);
    const float r = std::sqrt(1.0f - z * z);
    return {r * std::cos(a), r * std::sin(a), z};
}

// A point between a and b, pushed aside at random.
t_v3 Codo(c_azar& azar, t_v3 a, t_v3 b, float t, float desvio) {
    return a + (b - a) * t + azar.direccion() * (Longitud(b - a) * desvio);
}

// The point at t along a branch bent at its middle.
t_v3 Sobre_Rama(t_v3 base, t_v3 medio, t_v3 punta, float t) {
    return t < 0.5f ? base + (medio - base) * (t * 2.0f)
                    : medio + (punta - medio) * (t * 2.0f - 1.0f);
}

// The point of a rising polyline at height y.
t_v3 A_Altura(const std::vector<t_v3>& linea, float y) {
    size_t i = 1;
    while (i + 1 < linea.size() && linea[i].y < y)
        i++;
    const float t = (y - linea[i - 1].y) / (linea[i].y - linea[i - 1].y);
    return linea[i - 1] + (linea[i] - linea[i - 1]) * t;
}

// The caller's number for a branch, or 0 without a draw when it keeps none.
static float Marca(c_azar& azar, const t_brotes& brotes, e_rama rama) {
    return brotes.marca ? brotes.marca(azar, rama) : 0.0f;
}

//----------------------------------------------------------------------------------------------
// The broad round tree
//----------------------------------------------------------------------------------------------

static const t_v3 CENTRO_COPA = {0, 160, 0};
static const t_v3 RADIOS_COPA = {82, 62, 82}; // where the clumps' centres lie
static const int MATAS_FRONDOSO = 26;         // clumps over the whole sphere, before the underside
static const int MATAS_DENTRO = 3;            // clumps inside the crown
static const int LIMBOS = 5;

// Centres of the clumps: evenly over the crown along a spiral, the underside left open for the
// limbs, and a few inside so that the crown is not hollow.
static std::vector<t_v3> Centros_Matas(c_azar& azar, float angulo) {
    std::vector<t_v3> centros;
    const float giro = azar.entre(0, 2.0f * PI);
    for (int i = 0; i < MATAS_FRONDOSO; i++) {
        const float y = 1.0f - 2.0f * (i + 0.5f) / MATAS_FRONDOSO;
        if (y < -0.5f) continue;
        const float r = std::sqrt(1.0f - y * y), a = giro + i * angulo;
        centros.push_back(CENTRO_COPA +
                          t_v3{r * std::cos(a) * RADIOS_COPA.x, y * RADIOS_COPA.y,
                               r * std::sin(a) * RADIOS_COPA.z} +
                          azar.direccion() * 6.0f);
    }
    for (int i = 0; i < MATAS_DENTRO; i++)
        centros.push_back(CENTRO_COPA + azar.direccion() * 25.0f);
    return centros;
}

// The ends of the limbs: a ring of them leaning out, and a leader up the middle.
static std::vector<t_v3> Limbos(c_azar& azar) {
    std::vector<t_v3> limbos;
    const float giro = azar.entre(0, 2.0f * PI);
    for (int k = 0; k < LIMBOS; k++) {
        const float azimut = giro + k * 2.0f * PI / LIMBOS + azar.entre(-0.3f, 0.3f);
        const float fuera = azar.entre(42, 56);
        limbos.push_back(
            {fuera * std::cos(azimut), azar.entre(135, 150), fuera * std::sin(azimut)});
    }
    limbos.push_back({azar.entre(-6, 6), 185, azar.entre(-6, 6)});
    return limbos;
}

// The limb whose end lies nearest to p.
static t_v3 Limbo_Cercano(const std::vector<t_v3>& limbos, t_v3 p) {
    t_v3 limbo = limbos[0];
    for (t_v3 l : limbos)
        if (Longitud(l - p) < Longitud(limbo - p)) limbo = l;
    return limbo;
}

// Grows the round tree's limbs and crown from the fork of its trunk.
void Copa_Frondoso(c_azar& azar, float angulo, const t_brotes& brotes) {
    const std::vector<t_v3> limbos = Limbos(azar);
    for (t_v3 fin : limbos) {
        const float marca = Marca(azar, brotes, RAMA_LIMBO);
        const t_v3 codo = Codo(azar, CRUZ_FRONDOSO, fin, 0.5f, 0.08f);
        brotes.rama(azar, {CRUZ_FRONDOSO, codo, fin}, {7, 5.5f, 4}, RAMA_LIMBO, marca);
    }
    for (t_v3 centro : Centros_Matas(azar, angulo)) {
        const t_v3 limbo = Limbo_Cercano(limbos, centro);
        const float radio = azar.entre(22, 28);
        const t_v3 base = centro + Unitario(limbo - centro) * (radio * 0.5f);
        const float marca = Marca(azar, brotes, RAMA_RAMA);
        const t_v3 codo = Codo(azar, limbo, base, 0.5f, 0.1f);
        brotes.rama(azar, {limbo, codo, base}, {3.2f, 2.2f, 1.4f}, RAMA_RAMA, marca);
        brotes.mata(azar, base, centro, radio);
    }
}

//----------------------------------------------------------------------------------------------
// The fir
//----------------------------------------------------------------------------------------------

static const float BASE_COPA_ABETO = 46.0f;
static const int PISOS_ABETO = 15;

// The spine of a fir branch from its trunk at base, level towards azimut at first.
static t_rama_abeto Espina_Abeto(t_v3 base, float azimut, float largo) {
    t_rama_abeto r;
    r.base = base;
    r.fuera = {std::cos(azimut), 0, std::sin(azimut)};
    r.lado = {-r.fuera.z, 0, r.fuera.x};
    r.medio = base + r.fuera * (largo * 0.5f) - ARRIBA * (largo * 0.16f);
    r.punta = base + r.fuera * largo - ARRIBA * (largo * 0.2f);
    r.largo = largo;
    r.grosor = 0.6f + 2.2f * largo / RAMA_MAXIMA_ABETO;
    return r;
}

// Grows the fir's tiers from the bottom up.
void Pisos_Abeto(c_azar& azar, int entre_pisos, const t_brotes& brotes) {
    const float piso = (ALTO_ABETO - 14.0f - BASE_COPA_ABETO) / (PISOS_ABETO - 1);
    for (int k = 0; k < PISOS_ABETO; k++) {
        const float f = static_cast<float>(k) / (PISOS_ABETO - 1);
        const float y = BASE_COPA_ABETO + piso * k + azar.entre(-2, 2);
        const float largo = 8.0f + RAMA_MAXIMA_ABETO * (1.0f - f);
        const int ramas = f < 0.5f ? 7 : 5;
        const float giro = azar.entre(0, 2.0f * PI);
        for (int r = 0; r < ramas; r++) {
            const float estirado = azar.entre(0.8f, 1.05f);
            const float azimut = giro + r * 2.0f * PI / ramas + azar.entre(-0.25f, 0.25f);
            brotes.rama_abeto(azar, Espina_Abeto({0, y, 0}, azimut, largo * estirado));
        }
        for (int r = 0; r < entre_pisos && k + 1 < PISOS_ABETO; r++) {
            const float estirado = azar.entre(0.4f, 0.6f);
            const float azimut = azar.entre(0, 2.0f * PI);
            brotes.rama_abeto(azar,
                              Espina_Abeto({0, y + piso * 0.5f, 0}, azimut, largo * estirado));
        }
    }
}

//----------------------------------------------------------------------------------------------
// The birch
//----------------------------------------------------------------------------------------------

static const int RAMAS_ABEDUL = 20;
static const float PRIMERA_RAMA_ABEDUL = 92.0f, ULTIMA_RAMA_ABEDUL = 218.0f;

// The birch's trunk, its foot at the height pie.
std::vector<t_v3> Tronco_Abedul(float pie) {
    return {{0, pie, 0}, {4, 60, 2}, {-3, 125, -2}, {3, 185, 1}, {0, 236, 0}};
}

// One branch of the birch from the trunk at base: rising, then bending down, with side twigs
// that carry clumps.
static void Rama_Abedul(c_azar& azar, const t_brotes& brotes, t_v3 base, float azimut,
                        float elevacion, float largo) {
    const t_v3 dir = {std::cos(elevacion) * std::cos(azimut), std::sin(elevacion),
                      std::cos(elevacion) * std::sin(azimut)};
    const t_v3 medio = base + dir * (largo * 0.5f);
    const t_v3 punta = base + dir * largo - ARRIBA * (largo * 0.35f);
    const float marca = Marca(azar, brotes, RAMA_RAMA);
    brotes.rama(azar, {base, medio, punta}, {2.4f, 1.5f, 0.6f}, RAMA_RAMA, marca);
    const float radio = azar.entre(11, 15);
    brotes.mata(azar, punta, punta - ARRIBA * 4.0f, radio);
    for (int k = 0; k < 3; k++) {
        const t_v3 desde = Sobre_Rama(base, medio, punta, azar.entre(0.35f, 0.85f));
        const t_v3 hacia = Unitario(dir + azar.direccion() * 0.9f - ARRIBA * 0.6f);
        const t_v3 fin = desde + hacia * azar.entre(16, 26);
        const float marca_ramita = Marca(azar, brotes, RAMA_RAMITA);
        brotes.rama(azar, {desde, fin}, {1.0f, 0.5f}, RAMA_RAMITA, marca_ramita);
        const float radio_ramita = azar.entre(10, 14);
        brotes.mata(azar, fin, fin, radio_ramita);
    }
}

// Grows the birch's branches up its trunk and the clump at its top.
void Ramas_Abedul(c_azar& azar, const std::vector<t_v3>& tronco, float angulo,
                  const t_brotes& brotes) {
    for (int k = 0; k < RAMAS_ABEDUL; k++) {
        const float f = static_cast<float>(k) / (RAMAS_ABEDUL - 1);
        const float y = PRIMERA_RAMA_ABEDUL + (ULTIMA_RAMA_ABEDUL - PRIMERA_RAMA_ABEDUL) * f;
        // Longest a third of the way up, so the crown is a tall oval.
        const float largo =
            (30.0f + 55.0f * std::sin(PI * (0.2f + 0.8f * f))) * azar.entre(0.9f, 1.1f);
        const float elevacion = azar.entre(0.6f, 1.0f);
        const float azimut = k * angulo + azar.entre(-0.3f, 0.3f);
        Rama_Abedul(azar, brotes, A_Altura(tronco, y), azimut, elevacion, largo);
    }
    brotes.mata(azar, tronco.back(), tronco.back(), 14);
}
