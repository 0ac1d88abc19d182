// Dibujo_Bosque: a frame of the forest: culling by cells, bands by distance, batches by fade
// step and kind.
//
// A frame is two passes: classification (cells, then trees, into batches by band, fade step
// and kind) and expansion (the batches' quads written one after the other into one array, then
// drawn batch by batch with glDrawArrays, each kind's atlas bound and the fade step's dissolve
// set between the calls).
//
// The cross-fade dissolves each tree through a pattern fixed to the tree, not to the screen: a
// second texture unit holds a texture of keep-or-drop texels (alpha 1 or 0), modulating the
// alpha that the alpha test cuts, laid on the picture's quad by its own coordinates and on the
// true tree by projective texture generation onto the same quad, so that the two bands of a
// fading tree keep complementary texels wherever they both cover. A texel stands about
// PIXELES_CELDA_FUNDIDO pixels across at the fade's distance: fine enough to read as grain, not
// as a grid, and no smaller, so that it does not shimmer as the tree moves.
#define GL_GLEXT_PROTOTYPES
#include "Bosque.h"

#include "Octaedrico.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Alpha that the alpha test cuts at, as the atlas's own: half covered.
static const float CORTE_ALFA = 0.5f;

// Fade steps: a fading tree keeps 3/4, 1/2 or 1/4 of its pixels in the nearer band, the rest
// in the farther one.
static const int PASOS_FUNDIDO = 3;
// Batches of a band and kind: drawn whole, fading out (one per step), fading in (one per step).
static const int LOTES = 1 + 2 * PASOS_FUNDIDO;

// Floats per picture vertex (x, y, z, s, t, and the dissolve's u, v) and per point (x, y, z, r,
// g, b).
static const int FLOTANTES_VERTICE = 7, FLOTANTES_PUNTO = 6;

// Bits of a tree's shown view below its band in mostrado.
static const int BITS_VISTA = 16;

// Degrees per radian, for glRotatef.
static const float GRADOS = 57.29577951f;

// The dissolve textures: LADO_FUNDIDO texels a side, repeated over the quad; each 4 by 4 block
// holds the thresholds 0 to 15 once, in an order of its own, so that every step keeps its share
// evenly at the scale of a few texels without the regular lattice of an ordered dither.
static const int LADO_FUNDIDO = 64, UMBRALES_FUNDIDO = 16;
// A dissolve texel's size on screen, in pixels, at the distance where its fade ends.
static const float PIXELES_CELDA_FUNDIDO = 1.5f;
// Where the shuffling of the dissolve's thresholds starts: fixed, so that a tree fades through
// the same texels in every run and every forest.
static const unsigned int SEMILLA_FUNDIDO = 12345u;

// The texture unit the dissolve is read on (the atlas and the leaf are on the first).
static const GLenum UNIDAD_FUNDIDO = GL_TEXTURE1;

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// Each texel's threshold, 0 to UMBRALES_FUNDIDO - 1: a shuffled permutation in every 4 by 4
// block, shuffled by a small pseudo-random generator started at SEMILLA_FUNDIDO.
static std::vector<int> Umbrales_Fundido() {
    std::vector<int> umbral(LADO_FUNDIDO * LADO_FUNDIDO);
    unsigned int estado = SEMILLA_FUNDIDO;
    for (int by = 0; by < LADO_FUNDIDO; by += 4)
        for (int bx = 0; bx < LADO_FUNDIDO; bx += 4) {
            int orden[UMBRALES_FUNDIDO];
            for (int k = 0; k < UMBRALES_FUNDIDO; k++)
                orden[k] = k;
            for (int k = UMBRALES_FUNDIDO - 1; k > 0; k--) {
                estado = estado * 1664525u + 1013904223u;
                std::swap(orden[k], orden[(estado >> 8) % (k + 1)]);
            }
            for (int k = 0; k < UMBRALES_FUNDIDO; k++)
                umbral[(by + k / 4) * LADO_FUNDIDO + bx + k % 4] = orden[k];
        }
    return umbral;
}

c_bosque::t_texturas_fundido::~t_texturas_fundido() {
    if (!id.empty()) glDeleteTextures(static_cast<GLsizei>(id.size()), id.data());
}

// The dissolve texture of every fading batch (lote 1 to LOTES - 1), made at the first frame
// that needs them: a fading-out step keeps the texels whose threshold is below its share, the
// matching fading-in step the others. Read texel for texel (nearest, no mipmaps): a filtered
// read would blur keep and drop into a grey that the alpha test cuts all or nothing of.
static void Crea_Texturas_Fundido(std::vector<unsigned int>& id) {
    const std::vector<int> umbral = Umbrales_Fundido();
    id.assign(LOTES - 1, 0);
    glGenTextures(LOTES - 1, id.data());
    std::vector<GLubyte> alfa(umbral.size());
    for (int lote = 1; lote < LOTES; lote++) {
        const bool entra = lote > PASOS_FUNDIDO;
        const int paso = entra ? lote - PASOS_FUNDIDO : lote;
        const int guarda = UMBRALES_FUNDIDO * (PASOS_FUNDIDO + 1 - paso) / (PASOS_FUNDIDO + 1);
        for (size_t k = 0; k < umbral.size(); k++)
            alfa[k] = ((umbral[k] < guarda) != entra) ? 255 : 0;
        glBindTexture(GL_TEXTURE_2D, id[lote - 1]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, LADO_FUNDIDO, LADO_FUNDIDO, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, alfa.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The dissolve for a batch on the second texture unit: none for a whole one, else the step's
// texture modulating the alpha. Leaves the first unit active.
void c_bosque::activa_lote(int lote) {
    glActiveTexture(UNIDAD_FUNDIDO);
    if (lote == 0) {
        glDisable(GL_TEXTURE_2D);
    } else {
        if (fundido_texturas.id.empty()) Crea_Texturas_Fundido(fundido_texturas.id);
        glBindTexture(GL_TEXTURE_2D, fundido_texturas.id[lote - 1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

// The second texture unit back to off, its texture unbound, and the first active.
static void Apaga_Fundido() {
    glActiveTexture(UNIDAD_FUNDIDO);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_Q);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

float Distancia_Para_Altura(float altura, float alto_pixeles, int alto_ventana, float fovy) {
    const float medio = std::tan(0.5f * fovy * static_cast<float>(M_PI) / 180.0f);
    return altura * alto_ventana / (2.0f * medio * alto_pixeles);
}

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

//----------------------------------------------------------------------------------------------
// Classification
//----------------------------------------------------------------------------------------------

// The cell of the coordinate c (in cells from the land's edge), clamped to the grid before it
// becomes an integer, so that an infinite limit or a far eye gives the grid's edge.
static int Celda_En_Rejilla(float c, int celdas_lado) {
    return static_cast<int>(
        std::max(0.0f, std::min(static_cast<float>(celdas_lado - 1), std::floor(c))));
}

// The range of cells within the distance limit's square about the eye (empty when the eye is
// that far off the land).
void c_bosque::celdas_cerca(const float* ojo, int* cx0, int* cx1, int* cz0, int* cz1) const {
    const float limite = fin_banda[BANDAS_BOSQUE - 1], mitad = 0.5f * lado;
    const float x0 = (ojo[0] - limite + mitad) / lado_celda;
    const float x1 = (ojo[0] + limite + mitad) / lado_celda;
    const float z0 = (ojo[2] - limite + mitad) / lado_celda;
    const float z1 = (ojo[2] + limite + mitad) / lado_celda;
    // Wholly off the grid on one side (or no limit that is a number): no cell.
    if (!(x1 >= 0.0f && z1 >= 0.0f && x0 < celdas_lado && z0 < celdas_lado)) {
        *cx0 = *cz0 = 0;
        *cx1 = *cz1 = -1;
        return;
    }
    *cx0 = Celda_En_Rejilla(x0, celdas_lado);
    *cz0 = Celda_En_Rejilla(z0, celdas_lado);
    *cx1 = Celda_En_Rejilla(x1, celdas_lado);
    *cz1 = Celda_En_Rejilla(z1, celdas_lado);
}

// Tree t's pictures' centre: its kind's centre above the foot, scaled and turned with the tree
// (glRotatef's turn about y: x' = c x + s z, z' = c z - s x).
void c_bosque::centro_arbol(int t, float* centro) const {
    const t_forma& f = formas[tipo[t]];
    const float r = escala[t];
    const float c = std::cos(giro[t]), s = std::sin(giro[t]);
    const float x = r * f.centro[0], z = r * f.centro[2];
    centro[0] = posicion[3 * t] + c * x + s * z;
    centro[1] = posicion[3 * t + 1] + r * f.centro[1];
    centro[2] = posicion[3 * t + 2] + c * z - s * x;
}

// Cells, then trees: every tree in view and within the limit goes into its band's batch.
void c_bosque::clasifica(const float* m, const float* p, float* ojo) {
    Ojo_Modelo(m, ojo);
    float planos[4][4];
    Planos_Vista(m, p, planos);
    const size_t tipos = formas.size();
    for (t_banda& b : bandas) {
        b.lotes.resize(LOTES * tipos);
        for (std::vector<int>& l : b.lotes)
            l.clear();
    }
    std::fill(arboles_banda, arboles_banda + BANDAS_BOSQUE, 0);
    celdas_vistas = 0;
    mostrado.assign(tipo.size(), 0u);

    const float limite = fin_banda[BANDAS_BOSQUE - 1];
    const float limite2 = limite * limite;
    const float mitad = 0.5f * lado;
    int cx0, cx1, cz0, cz1;
    celdas_cerca(ojo, &cx0, &cx1, &cz0, &cz1);
    celdas_orden.clear();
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
            celdas_orden.push_back({d2, c});
        }
    }
    celdas_vistas = static_cast<int>(celdas_orden.size());
    // Nearest cells first, whichever way the eye looks, so that every batch runs from near to
    // far and the depth test turns away most of the farther trees' hidden pixels.
    std::sort(celdas_orden.begin(), celdas_orden.end());
    for (const std::pair<float, int>& celda : celdas_orden) {
        const int c = celda.second;
        for (int t = primero[c]; t < primero[c + 1]; t++) {
            const t_forma& forma = formas[tipo[t]];
            float centro[3];
            centro_arbol(t, centro);
            const float dx = centro[0] - ojo[0], dy = centro[1] - ojo[1], dz = centro[2] - ojo[2];
            const float dist2 = dx * dx + dy * dy + dz * dz;
            if (dist2 > limite2) continue;
            bool fuera = false;
            for (int k = 0; k < 4 && !fuera; k++)
                fuera = planos[k][0] * centro[0] + planos[k][1] * centro[1] +
                            planos[k][2] * centro[2] + planos[k][3] <
                        -forma.radio * escala[t];
            if (fuera) continue;
            const float dist = std::sqrt(dist2);
            int b = 0;
            while (b < BANDAS_BOSQUE - 1 && dist >= fin_banda[b])
                b++;
            // A kind without a model has no true tree: its pictures come nearer.
            if (b == BANDA_3D && forma.lista == 0) b = BANDA_OCTAEDRICA;
            arboles_banda[b]++;
            mostrado[t] = static_cast<unsigned int>(b + 1) << BITS_VISTA;
            // Fading into the next band over the last fundido units of this one; the
            // points, which stipple does not reach, are switched to directly.
            const float resta = fin_banda[b] - dist;
            if (b < BANDA_FOTO && fundido > 0.0f && resta < fundido) {
                const int paso = std::min(
                    PASOS_FUNDIDO, 1 + static_cast<int>((1.0f - resta / fundido) * PASOS_FUNDIDO));
                bandas[b].lotes[paso * tipos + tipo[t]].push_back(t);
                bandas[b + 1].lotes[(PASOS_FUNDIDO + paso) * tipos + tipo[t]].push_back(t);
            } else {
                bandas[b].lotes[tipo[t]].push_back(t);
            }
        }
    }
}

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

// Billboard axes for a picture seen from the direction atras (towards the eye, unit length):
// the vertical across it as the pictures' up (as each view was baked), the right completing
// them; seen from straight above, the camera's own up (arriba_camara) across it.
static void Ejes_Cartel(const float* atras, const float* arriba_camara, float* derecha,
                        float* arriba) {
    arriba[0] = -atras[1] * atras[0];
    arriba[1] = 1.0f - atras[1] * atras[1];
    arriba[2] = -atras[1] * atras[2];
    float largo = std::sqrt(arriba[0] * arriba[0] + arriba[1] * arriba[1] + arriba[2] * arriba[2]);
    if (largo < 1e-3f) {
        const float a =
            arriba_camara[0] * atras[0] + arriba_camara[1] * atras[1] + arriba_camara[2] * atras[2];
        for (int c = 0; c < 3; c++)
            arriba[c] = arriba_camara[c] - a * atras[c];
        largo = std::sqrt(arriba[0] * arriba[0] + arriba[1] * arriba[1] + arriba[2] * arriba[2]);
    }
    for (int c = 0; c < 3; c++)
        arriba[c] /= largo;
    derecha[0] = arriba[1] * atras[2] - arriba[2] * atras[1];
    derecha[1] = arriba[2] * atras[0] - arriba[0] * atras[2];
    derecha[2] = arriba[0] * atras[1] - arriba[1] * atras[0];
}

// The billboard axes of the picture of a tree whose pictures' centre is centro, facing the eye
// from where the tree stands (atras, unit length, towards the eye); false, and nothing written,
// with the eye at the centre.
static bool Ejes_Hacia_Ojo(const float* centro, const float* ojo, const float* arriba_camara,
                           float* derecha, float* arriba, float* atras) {
    for (int c = 0; c < 3; c++)
        atras[c] = ojo[c] - centro[c];
    const float largo = std::sqrt(atras[0] * atras[0] + atras[1] * atras[1] + atras[2] * atras[2]);
    if (!(largo > 0.0f)) return false;
    for (int c = 0; c < 3; c++)
        atras[c] /= largo;
    Ejes_Cartel(atras, arriba_camara, derecha, arriba);
    return true;
}

// Lays the dissolve on a true tree as it lies on the same tree's picture: eye-linear planes,
// given in the forest's coordinates under its model-view, whose s / q and t / q at a point are
// the picture's dissolve coordinates where the ray from the eye through the point meets the
// picture's plane (q, the point's depth along the picture's axis, divides out the perspective).
static void Proyecta_Fundido(const float* centro, const float* ojo, const float* arriba_camara,
                             float unidad) {
    float derecha[3], arriba[3], atras[3];
    if (!Ejes_Hacia_Ojo(centro, ojo, arriba_camara, derecha, arriba, atras)) return;
    float d = 0.0f;
    for (int c = 0; c < 3; c++)
        d += atras[c] * (ojo[c] - centro[c]);
    float planos[3][4];
    const float* ejes[2] = {derecha, arriba};
    for (int k = 0; k < 2; k++) {
        float w = 0.0f;
        for (int c = 0; c < 3; c++) {
            planos[k][c] = unidad * d * ejes[k][c];
            w -= planos[k][c] * ojo[c];
        }
        planos[k][3] = w;
    }
    planos[2][3] = 0.0f;
    for (int c = 0; c < 3; c++) {
        planos[2][c] = -atras[c];
        planos[2][3] += atras[c] * ojo[c];
    }
    glActiveTexture(UNIDAD_FUNDIDO);
    glTexGenfv(GL_S, GL_EYE_PLANE, planos[0]);
    glTexGenfv(GL_T, GL_EYE_PLANE, planos[1]);
    glTexGenfv(GL_Q, GL_EYE_PLANE, planos[2]);
    glActiveTexture(GL_TEXTURE0);
}

// Turns on the second unit's projective generation of the dissolve's coordinates for the true
// trees (planes set per tree by Proyecta_Fundido), and the alpha test for their bark, which has
// none of its own (the leaves set theirs, at the same cut).
static void Genera_Fundido() {
    glActiveTexture(UNIDAD_FUNDIDO);
    for (GLenum c : {GL_S, GL_T, GL_Q})
        glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_Q);
    glActiveTexture(GL_TEXTURE0);
    glAlphaFunc(GL_GREATER, CORTE_ALFA);
    glEnable(GL_ALPHA_TEST);
}

// The nearest band: each tree's display list under its own transform, lit as the scene is; a
// tree fading out dissolved through the pattern its picture fading in is complementary to.
void c_bosque::dibuja_3d(const float* m, const float* ojo) {
    bool hay = false;
    for (const std::vector<int>& l : bandas[BANDA_3D].lotes)
        hay = hay || !l.empty();
    if (!hay) return;
    const bool normaliza = glIsEnabled(GL_NORMALIZE);
    // The tree is scaled: its normals are put back to unit length for the light.
    glEnable(GL_NORMALIZE);
    const float arriba_camara[3] = {m[1], m[5], m[9]};
    const size_t tipos = formas.size();
    for (int lote = 0; lote < LOTES; lote++) {
        bool activo = false;
        for (size_t k = 0; k < tipos; k++) {
            const std::vector<int>& l = bandas[BANDA_3D].lotes[lote * tipos + k];
            if (l.empty()) continue;
            if (!activo) {
                activa_lote(lote);
                if (lote > 0) Genera_Fundido();
            }
            activo = true;
            const t_forma& f = formas[k];
            for (int t : l) {
                if (lote > 0) {
                    float centro[3];
                    centro_arbol(t, centro);
                    Proyecta_Fundido(centro, ojo, arriba_camara, ruido_unidad[BANDA_3D]);
                }
                // The model's foot point onto the tree's foot: translate by the foot less the
                // turned, scaled foot point, then turn and scale.
                const float s = escala[t] * f.factor;
                const float c = std::cos(giro[t]), sn = std::sin(giro[t]);
                const float px = -s * f.pie[0], pz = -s * f.pie[2];
                glPushMatrix();
                glTranslatef(posicion[3 * t] + c * px + sn * pz, posicion[3 * t + 1] - s * f.pie[1],
                             posicion[3 * t + 2] + c * pz - sn * px);
                glRotatef(giro[t] * GRADOS, 0.0f, 1.0f, 0.0f);
                glScalef(s, s, s);
                glCallList(f.lista);
                glPopMatrix();
                llamadas++;
            }
        }
    }
    Apaga_Fundido();
    glDisable(GL_ALPHA_TEST);
    if (!normaliza) glDisable(GL_NORMALIZE);
}

// Writes the four corners of a tree's quad: its centre, the view's quad along the billboard
// axes, at the tree's size; the dissolve's coordinates are the corner's offsets from the centre
// times unidad.
static float* Escribe_Quad(float* v, const float* centro, const float* derecha, const float* arriba,
                           float medio, const float* recorte, const float* st, float unidad) {
    // Corners counter-clockwise on the screen: the front faces the eye.
    static const int ESQUINAS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const int* e : ESQUINAS) {
        const float x = medio * recorte[2 * e[0]], y = medio * recorte[1 + 2 * e[1]];
        for (int c = 0; c < 3; c++)
            *v++ = centro[c] + derecha[c] * x + arriba[c] * y;
        *v++ = st[2 * e[0]];
        *v++ = st[1 + 2 * e[1]];
        *v++ = unidad * x;
        *v++ = unidad * y;
    }
    return v;
}

// The two picture bands: every batch's quads into one array, then one call per batch, each
// kind's atlas bound for its batches. An octahedral picture faces the eye from where its tree
// stands (the direction that picks its view), as the view was baked: off the centre of a wide
// view, looking down, the camera's axes would tilt it away from the silhouette it shows. The far
// band's one picture, small and shared, faces the camera's axes, computed once, but where it
// fades in: there it lies on its octahedral picture's quad, whose dissolve it completes.
void c_bosque::dibuja_fotos(const float* m, const float* ojo) {
    size_t quads = 0;
    for (int b = BANDA_OCTAEDRICA; b <= BANDA_FOTO; b++)
        for (const std::vector<int>& l : bandas[b].lotes)
            quads += l.size();
    if (quads == 0) return;

    // The camera's backward axis and up in model coordinates.
    const float atras[3] = {m[2], m[6], m[10]};
    const float arriba_camara[3] = {m[1], m[5], m[9]};
    float derecha[3], arriba[3];
    Ejes_Cartel(atras, arriba_camara, derecha, arriba);

    const size_t tipos = formas.size(), lotes = LOTES * tipos;
    vertices.resize(quads * 4 * FLOTANTES_VERTICE);
    float* v = vertices.data();
    std::vector<int> primero_lote(2 * lotes), cuenta_lote(2 * lotes);
    for (int b = BANDA_OCTAEDRICA; b <= BANDA_FOTO; b++) {
        for (size_t lote = 0; lote < lotes; lote++) {
            const std::vector<int>& l = bandas[b].lotes[lote];
            const size_t k = lote % tipos;
            const t_forma& f = formas[k];
            const int n = f.atlas->n;
            // The far band's one view of the kind: the one nearest the camera's direction.
            int vista_foto[2];
            Celda_Octaedrica(atras, n, &vista_foto[0], &vista_foto[1]);
            const size_t indice = (b - BANDA_OCTAEDRICA) * lotes + lote;
            const int paso = static_cast<int>(lote / tipos);
            const bool entra = paso > PASOS_FUNDIDO;
            // The dissolve of the fade at this band's end, or, fading in, at the one before.
            const float unidad = paso == 0 ? 0.0f : ruido_unidad[entra ? b - 1 : b];
            primero_lote[indice] = static_cast<int>((v - vertices.data()) / FLOTANTES_VERTICE);
            cuenta_lote[indice] = static_cast<int>(4 * l.size());
            for (int t : l) {
                float centro[3];
                centro_arbol(t, centro);
                int i = vista_foto[0], j = vista_foto[1];
                const float* eje_x = derecha;
                const float* eje_y = arriba;
                float derecha_arbol[3], arriba_arbol[3], hacia_ojo[3];
                if (b == BANDA_OCTAEDRICA || entra) {
                    if (Ejes_Hacia_Ojo(centro, ojo, arriba_camara, derecha_arbol, arriba_arbol,
                                       hacia_ojo)) {
                        eje_x = derecha_arbol;
                        eje_y = arriba_arbol;
                    }
                }
                if (b == BANDA_OCTAEDRICA) {
                    // The eye's direction in the tree's own frame, turned back by its turn.
                    const float dx = ojo[0] - centro[0], dz = ojo[2] - centro[2];
                    const float c = std::cos(giro[t]), s = std::sin(giro[t]);
                    const float d[3] = {dx * c - dz * s, ojo[1] - centro[1], dx * s + dz * c};
                    Celda_Octaedrica(d, n, &i, &j);
                }
                if (!entra) mostrado[t] |= static_cast<unsigned int>(i * n + j);
                const t_vista& vista = tabla_vistas[f.primera_vista + i * n + j];
                v = Escribe_Quad(v, centro, eje_x, eje_y, f.factor * escala[t], &vista.x0,
                                 &vista.s0, unidad);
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
    glClientActiveTexture(UNIDAD_FUNDIDO);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, paso, base + 5);
    glClientActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glAlphaFunc(GL_GREATER, CORTE_ALFA);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned int ligada = 0;
    for (int b = 0; b < 2; b++) {
        for (int lote = 0; lote < LOTES; lote++) {
            bool activo = false;
            for (size_t k = 0; k < tipos; k++) {
                const size_t indice = b * lotes + lote * tipos + k;
                if (cuenta_lote[indice] == 0) continue;
                if (!activo) activa_lote(lote);
                activo = true;
                if (formas[k].atlas->id_textura != ligada) {
                    ligada = formas[k].atlas->id_textura;
                    glBindTexture(GL_TEXTURE_2D, ligada);
                }
                glDrawArrays(GL_QUADS, primero_lote[indice], cuenta_lote[indice]);
                llamadas++;
            }
        }
    }
    Apaga_Fundido();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glClientActiveTexture(UNIDAD_FUNDIDO);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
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
            centro_arbol(t, v);
            v += 3;
            for (int c = 0; c < 3; c++)
                *v++ = formas[tipo[t]].color[c];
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
    if (formas.empty()) {
        // Without kinds there is nothing to draw the trees with.
        std::fill(arboles_banda, arboles_banda + BANDAS_BOSQUE, 0);
        celdas_vistas = 0;
        return;
    }
    float m[16], p[16], ojo[3];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    clasifica(m, p, ojo);
    // The dissolve's scale for each band's fade: a texel PIXELES_CELDA_FUNDIDO pixels across at
    // the band's end (the projection's p[5] turns half the viewport's height into pixels per
    // unit of length at unit distance).
    GLint vista[4];
    glGetIntegerv(GL_VIEWPORT, vista);
    const float pixeles = 0.5f * vista[3] * p[5];
    for (int b = 0; b < BANDAS_BOSQUE; b++) {
        const float unidad = pixeles / (fin_banda[b] * PIXELES_CELDA_FUNDIDO * LADO_FUNDIDO);
        ruido_unidad[b] = std::isfinite(unidad) ? unidad : 0.0f;
    }
    dibuja_3d(m, ojo);
    // The pictures carry the light they were baked under.
    const bool iluminacion = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    dibuja_fotos(m, ojo);
    dibuja_puntos();
    if (iluminacion) glEnable(GL_LIGHTING);
}
