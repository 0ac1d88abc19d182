// Parte_Coste: the rows' fixed figures, and the least time of a frame of their fields.
#include "Parte_Coste.h"

#include "Luces.h"
#include "Ordenes_Laboratorio.h"
#include "SDL_con_OpenGL.h"
#include "Vistas_Laboratorio.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Field sides for the cost: 36, 576 and 2304 trees; frames timed for each.
struct t_campo {
    int lado;
    int frames;
};
static const t_campo CAMPOS[] = {{6, 20}, {24, 8}, {48, 4}};
static const int RONDAS_COSTE = 3;

// The cost views: the field seen from above one side, whole in the window.
static const float ALTURA_COSTE = 0.9f, RETIRO_COSTE = 1.3f; // times the field's half side

//----------------------------------------------------------------------------------------------
// Fixed figures
//----------------------------------------------------------------------------------------------

// The rows of the table with their fixed costs.
void Escribe_Tecnicas(const std::vector<t_tecnica>& tecnicas, const std::string& dir) {
    const std::string ruta = dir + "/tecnicas.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "tecnica\ttriangulos\tbytes_textura\tdescripcion\n");
    for (const t_tecnica& t : tecnicas)
        fprintf(f, "%s\t%.1f\t%.0f\t%s\n", t.nombre.c_str(), t.triangulos, t.bytes_textura,
                t.descripcion.c_str());
    Cierra_Informe(f, ruta);
}

//----------------------------------------------------------------------------------------------
// Time of a frame
//----------------------------------------------------------------------------------------------

struct t_coste {
    double ms_frame = 0.0; // wall time of one frame up to glFinish
    double ms_cpu = 0.0;   // processor time of the process (all its threads) for that frame
};

// Milliseconds of the process's processor time, all threads.
static double Ms_Cpu() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Frames of the field, timed one by one after one that is not counted; the least of each.
static t_coste Mide_Coste(t_laboratorio& lab, const t_tecnica& tecnica, int lado, int frames) {
    const float medio = static_cast<float>(lado);
    t_vista v;
    v.tipo = -1;
    v.ojo[1] = ALTURA_COSTE * medio;
    v.ojo[2] = RETIRO_COSTE * medio;
    Coloca_Vista(lab.sdl, v);
    t_coste c;
    c.ms_frame = c.ms_cpu = 1e30;
    for (int f = -1; f < frames; f++) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = Ms_Cpu();
        lab.sdl->empieza();
        lab.luz->posiciona();
        Dibuja_Campo(lab, tecnica, lado);
        glFinish();
        if (f < 0) continue;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        c.ms_frame = std::min(c.ms_frame, ms);
        c.ms_cpu = std::min(c.ms_cpu, Ms_Cpu() - c0);
    }
    return c;
}

// The fields at least this many trees a side, or all but the largest for a quick look.
static std::vector<const t_campo*> Campos(int desde, bool rapido) {
    std::vector<const t_campo*> campos;
    for (const t_campo& c : CAMPOS)
        if (c.lado >= desde && (!rapido || c.lado < 48)) campos.push_back(&c);
    return campos;
}

// The cost of the techniques on the fields, in rounds that take turns through the techniques so
// that a burst of other work on the machine does not fall on one of them alone; the least of the
// rounds. Writes archivo (in dir) and prints it.
void Mide_Costes(t_laboratorio& lab, const std::vector<const t_tecnica*>& tecnicas, int lado_minimo,
                 bool rapido, const std::string& dir, const char* archivo) {
    const std::vector<const t_campo*> campos = Campos(lado_minimo, rapido);
    std::vector<std::vector<t_coste>> menor(tecnicas.size(), std::vector<t_coste>(campos.size()));
    for (int ronda = 0; ronda < RONDAS_COSTE; ronda++) {
        fprintf(stderr, "cost, round %d of %d\n", ronda + 1, RONDAS_COSTE);
        for (size_t t = 0; t < tecnicas.size(); t++) {
            for (size_t c = 0; c < campos.size(); c++) {
                SDL_PumpEvents();
                const t_coste coste =
                    Mide_Coste(lab, *tecnicas[t], campos[c]->lado, campos[c]->frames);
                t_coste& m = menor[t][c];
                m.ms_frame = ronda == 0 ? coste.ms_frame : std::min(m.ms_frame, coste.ms_frame);
                m.ms_cpu = ronda == 0 ? coste.ms_cpu : std::min(m.ms_cpu, coste.ms_cpu);
            }
        }
    }

    const std::string ruta_coste = dir + "/" + archivo;
    FILE* f = Abre_Informe(ruta_coste);
    fprintf(f, "tecnica\tarboles\tms_frame\tms_cpu\n");
    printf("\nleast ms of a frame (processor ms) by trees in the field:\n%-8s", "");
    for (const t_campo* c : campos)
        printf(" %17d", c->lado * c->lado);
    printf("\n");
    for (size_t t = 0; t < tecnicas.size(); t++) {
        printf("%-8s", tecnicas[t]->nombre.c_str());
        for (size_t c = 0; c < campos.size(); c++) {
            const t_coste& m = menor[t][c];
            fprintf(f, "%s\t%d\t%.3f\t%.3f\n", tecnicas[t]->nombre.c_str(),
                    campos[c]->lado * campos[c]->lado, m.ms_frame, m.ms_cpu);
            printf(" %8.2f (%6.2f)", m.ms_frame, m.ms_cpu);
        }
        printf("\n");
    }
    Cierra_Informe(f, ruta_coste);
}
