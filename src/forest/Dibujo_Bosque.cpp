// Dibujo_Bosque: a frame of the forest: culling by cells, bands by distance, batches by fade
// step and kind.
//
// A frame is two passes: classification (cells, then trees, into batches by band, fade step
// and kind) and expansion (the batches' quads written one after the other into one array, then
// drawn batch by batch with glDrawArrays, each kind's atlas bound and stipple set between the
// calls).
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

// Floats per picture vertex (x, y, z, s, t) and per point (x, y, z, r, g, b).
static const int FLOTANTES_VERTICE = 5, FLOTANTES_PUNTO = 6;

// Degrees per radian, for glRotatef.
static const float GRADOS = 57.29577951f;

// The 4 by 4 ordered-dither matrix: thresholds 0 to 15 spread evenly over every 4 by 4 block.
static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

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

// The nearest band: each tree's display list under its own transform, lit as the scene is.
void c_bosque::dibuja_3d() {
    bool hay = false;
    for (const std::vector<int>& l : bandas[BANDA_3D].lotes)
        hay = hay || !l.empty();
    if (!hay) return;
    const bool normaliza = glIsEnabled(GL_NORMALIZE);
    // The tree is scaled: its normals are put back to unit length for the light.
    glEnable(GL_NORMALIZE);
    const size_t tipos = formas.size();
    for (int lote = 0; lote < LOTES; lote++) {
        bool activo = false;
        for (size_t k = 0; k < tipos; k++) {
            const std::vector<int>& l = bandas[BANDA_3D].lotes[lote * tipos + k];
            if (l.empty()) continue;
            if (!activo) Activa_Lote(lote);
            activo = true;
            const t_forma& f = formas[k];
            for (int t : l) {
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
    glDisable(GL_POLYGON_STIPPLE);
    if (!normaliza) glDisable(GL_NORMALIZE);
}

// Writes the four corners of a tree's quad: its centre, the view's quad along the billboard
// axes, at the tree's size.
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

// The two picture bands: every batch's quads into one array, then one call per batch, each
// kind's atlas bound for its batches. An octahedral picture faces the eye from where its tree
// stands (the direction that picks its view), as the view was baked: off the centre of a wide
// view, looking down, the camera's axes would tilt it away from the silhouette it shows. The far
// band's one picture, small and shared, faces the camera's axes, computed once.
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
            primero_lote[indice] = static_cast<int>((v - vertices.data()) / FLOTANTES_VERTICE);
            cuenta_lote[indice] = static_cast<int>(4 * l.size());
            for (int t : l) {
                float centro[3];
                centro_arbol(t, centro);
                int i = vista_foto[0], j = vista_foto[1];
                const float* eje_x = derecha;
                const float* eje_y = arriba;
                float derecha_arbol[3], arriba_arbol[3];
                if (b == BANDA_OCTAEDRICA) {
                    float hacia_ojo[3] = {ojo[0] - centro[0], ojo[1] - centro[1],
                                          ojo[2] - centro[2]};
                    // The eye's direction in the tree's own frame, turned back by its turn.
                    const float c = std::cos(giro[t]), s = std::sin(giro[t]);
                    const float d[3] = {hacia_ojo[0] * c - hacia_ojo[2] * s, hacia_ojo[1],
                                        hacia_ojo[0] * s + hacia_ojo[2] * c};
                    Celda_Octaedrica(d, n, &i, &j);
                    const float largo =
                        std::sqrt(hacia_ojo[0] * hacia_ojo[0] + hacia_ojo[1] * hacia_ojo[1] +
                                  hacia_ojo[2] * hacia_ojo[2]);
                    if (largo > 0.0f) {
                        for (float& e : hacia_ojo)
                            e /= largo;
                        Ejes_Cartel(hacia_ojo, arriba_camara, derecha_arbol, arriba_arbol);
                        eje_x = derecha_arbol;
                        eje_y = arriba_arbol;
                    }
                }
                const t_vista& vista = tabla_vistas[f.primera_vista + i * n + j];
                v = Escribe_Quad(v, centro, eje_x, eje_y, f.factor * escala[t], &vista.x0,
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
                if (!activo) Activa_Lote(lote);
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
    dibuja_3d();
    // The pictures carry the light they were baked under.
    const bool iluminacion = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    dibuja_fotos(m, ojo);
    dibuja_puntos();
    if (iluminacion) glEnable(GL_LIGHTING);
}
