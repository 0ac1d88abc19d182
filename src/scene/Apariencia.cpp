// Apariencia: the scenes' constants and the few calls that hand them to the lighting module
// and to OpenGL, and the forest's path.
#include "Apariencia.h"

#include "Luces.h"
#include "Materiales.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------------------------
// The demonstration
//----------------------------------------------------------------------------------------------

const float LUZ_DIFUSA_ESCENA[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float LUZ_AMBIENTE_ESCENA[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float LUZ_DIRECCION_ESCENA[4] = {-4.0f, 4.0f, 4.0f, 0.0f};

const float AMBIENTE_ARBOLES_ESCENA[3] = {0.6f, 0.6f, 0.6f};
const float DIFUSA_ARBOLES_ESCENA[3] = {1.0f, 1.0f, 1.0f};
const float ESPECULAR_ARBOLES_ESCENA[3] = {1.0f, 1.0f, 1.0f};
const float BRILLO_ARBOLES_ESCENA = 4.0f;

const float INICIO_NIEBLA_ESCENA = 10.0f;
const float FIN_NIEBLA_ESCENA = 15.0f;
const float COLOR_NIEBLA_ESCENA[4] = {0.8f, 0.8f, 0.8f, 0.0f};

const float CAMPO_VERTICAL_ESCENA = 45.0f;
const float CERCA_ESCENA = 0.5f;
const float LEJOS_ESCENA = -1000.0f;

// Copies the four components of each colour and of the direction.
void Prepara_Luz_Escena(c_luz& luz) {
    std::copy(LUZ_DIFUSA_ESCENA, LUZ_DIFUSA_ESCENA + 4, luz.difusa);
    std::copy(LUZ_AMBIENTE_ESCENA, LUZ_AMBIENTE_ESCENA + 4, luz.ambiente);
    std::copy(LUZ_DIRECCION_ESCENA, LUZ_DIRECCION_ESCENA + 4, luz.posicion);
}

// The colours' alphas are left as they are (1 in a new material).
void Prepara_Material_Arboles(c_material& m) {
    std::copy(AMBIENTE_ARBOLES_ESCENA, AMBIENTE_ARBOLES_ESCENA + 3, m.ambiente);
    std::copy(DIFUSA_ARBOLES_ESCENA, DIFUSA_ARBOLES_ESCENA + 3, m.difusa);
    std::copy(ESPECULAR_ARBOLES_ESCENA, ESPECULAR_ARBOLES_ESCENA + 3, m.especular);
    m.brillo = BRILLO_ARBOLES_ESCENA;
}

// Start, end, colour: the order the demonstration has always sent them in.
void Pon_Niebla_Escena() {
    glFogf(GL_FOG_START, INICIO_NIEBLA_ESCENA);
    glFogf(GL_FOG_END, FIN_NIEBLA_ESCENA);
    glFogfv(GL_FOG_COLOR, COLOR_NIEBLA_ESCENA);
}

// The aspect as the frame controller computes it, in single precision.
void Proyeccion_Escena(int ancho, int alto) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(CAMPO_VERTICAL_ESCENA, static_cast<double>(static_cast<float>(ancho) / alto),
                   CERCA_ESCENA, LEJOS_ESCENA);
}

//----------------------------------------------------------------------------------------------
// The forest's scene
//----------------------------------------------------------------------------------------------

const float DIRECCION_LUZ_BOSQUE[4] = {0.4f, 1.0f, 0.3f, 0.0f};
const float COLOR_SUELO_BOSQUE[3] = {0.42f, 0.36f, 0.25f};
const float COLOR_NIEBLA_BOSQUE[4] = {0.7f, 0.7f, 0.7f, 0.0f};
const float FRACCION_INICIO_NIEBLA_BOSQUE = 0.5f;

// The lighting module's default colours, written out so the forest's look does not move with them.
static const float DIFUSA_LUZ_BOSQUE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
static const float AMBIENTE_LUZ_BOSQUE[4] = {0.2f, 0.2f, 0.2f, 1.0f};

void Prepara_Luz_Bosque(c_luz& luz) {
    std::copy(DIFUSA_LUZ_BOSQUE, DIFUSA_LUZ_BOSQUE + 4, luz.difusa);
    std::copy(AMBIENTE_LUZ_BOSQUE, AMBIENTE_LUZ_BOSQUE + 4, luz.ambiente);
    std::copy(DIRECCION_LUZ_BOSQUE, DIRECCION_LUZ_BOSQUE + 4, luz.posicion);
}

void Pon_Niebla_Bosque(float limite) {
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, COLOR_NIEBLA_BOSQUE);
    glFogf(GL_FOG_START, FRACCION_INICIO_NIEBLA_BOSQUE * limite);
    glFogf(GL_FOG_END, limite);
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

bool En_Sendero_Bosque(float x, float z) {
    return std::fabs(z - AMPLITUD_SENDERO * std::sin(x * ONDA_SENDERO)) < MEDIO_SENDERO;
}
