// Principal_Laboratorio: the main function of the program laboratorio. It measures every view of
// the true trees against every technique, and the cost of fields of trees drawn each way; writes
// the figures and the pictures that the quality report is made of, and prints the summaries. It
// asserts nothing: it is a measurement, not a test. A run is a list of parts, each in a file of
// its own, and the command line's option picks the parts (OPCIONES).
//
// Usage: laboratorio DIRECTORY [--rapido | --coste | --vistas | --luz | --bosque | --modelo FILE].
// Runs from the run directory. Writes into DIRECTORY tecnicas.tsv (the rows of the table) and what
// its parts write: the views (Parte_Vistas: medidas.tsv, one line per view and technique,
// dinamicas.tsv, and under imagenes/ the baked pictures, the strips of telling views and the three
// true trees), the pre-lit rows beside their relit ones under a light circling as in the
// demonstration's modes 6 and 7 (Parte_Luz: luz.tsv, and their cost on the larger fields in
// coste_luz.tsv), the cost (Parte_Coste: coste.tsv, one line per field size and technique) and the
// forest of 100,000 trees against the truth along its path (Bosque_Laboratorio: bosque.tsv,
// saltos.tsv, bosque_ajustes.tsv and the strips imagenes/bosque_NN.png). The full run (no option)
// runs them all. With --rapido the views at every fourth azimuth and the cost on the two smaller
// fields only, for a quick look; with --coste the cost alone, to measure it again on a quieter
// machine; with --vistas the views and the circling light without their costs; with --luz the
// circling light and its cost alone; with --bosque the forest alone, and with
// LABORATORIO_BOSQUE_CORTO=1 in the environment on a small forest and a few frames; with --modelo
// FILE a user's model file alone against the octahedral library's named recipes (Parte_Modelo:
// medidas_modelo.tsv, cambio.tsv, the model's switch table, and the strips imagenes/modelo_H.png;
// with LABORATORIO_MODELO_CORTO=1 two recipes only), a file that cannot be read ending the run
// with its one line and status 1. A bad command line or folder is refused before any work
// with status 2; SIGINT and SIGTERM stop the run at once, leaving every file it wrote whole; a file
// that cannot be written ends the run with status 1 (Ordenes_Laboratorio).
#include "Bosque_Laboratorio.h"
#include "Laboratorio.h"
#include "Ordenes_Laboratorio.h"
#include "Parte_Coste.h"
#include "Parte_Luz.h"
#include "Parte_Modelo.h"
#include "Parte_Vistas.h"
#include "Tecnicas_Laboratorio.h"
#include "Tecnicas_Por_Vista.h"
#include "Modelo.h"
#include "SDL_con_OpenGL.h"

#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Parts
//----------------------------------------------------------------------------------------------

// What every part of a run works with.
struct t_corrida {
    t_laboratorio* lab;
    std::vector<t_tecnica>* tecnicas;
    t_tecnicas_por_vista* por_vista;
    std::string dir;
    bool rapido;            // every fourth azimuth and the two smaller fields only
    const c_modelo* modelo; // the user's model, with --modelo
    std::string archivo;    // its file
};

// The baked pictures and the portrait, every view against the truth, and the dynamic rows' bakes
// along the walk.
static void Parte_Vistas(t_corrida& c) {
    Escribe_Imagenes(*c.lab, (*c.tecnicas)[0], c.dir);
    Mide_Vistas(*c.lab, *c.tecnicas, c.dir, c.rapido);
    c_escritura_entera entera;
    Comprueba_Escritura(Escribe_Refrescos(*c.por_vista, c.dir), c.dir + "/dinamicas.tsv");
}

// The pre-lit and relit rows under the circling light.
static void Parte_Luz(t_corrida& c) {
    Mide_Luz_Circular(*c.lab, *c.tecnicas, c.dir);
}

// Their cost on the larger fields.
static void Parte_Coste_Luz(t_corrida& c) {
    Mide_Coste_Luz(*c.lab, *c.tecnicas, c.dir);
}

// Every row's cost on the fields.
static void Parte_Coste(t_corrida& c) {
    std::vector<const t_tecnica*> todas;
    for (const t_tecnica& t : *c.tecnicas)
        todas.push_back(&t);
    Mide_Costes(*c.lab, todas, 0, c.rapido, c.dir, "coste.tsv");
}

// The forest against the truth along its path: last, since its truth frames take seconds each
// and it changes the scene's light and fog for a while.
static void Parte_Bosque(t_corrida& c) {
    Mide_Bosque(*c.lab, c.dir, Ajustes_Bosque());
}

// The user's model against the named recipes.
static void Parte_Modelo(t_corrida& c) {
    Mide_Modelo(*c.lab, *c.modelo, c.archivo, c.dir);
}

// The parts in the order they run.
enum {
    VISTAS = 1 << 0,
    LUZ = 1 << 1,
    COSTE_LUZ = 1 << 2,
    COSTE = 1 << 3,
    BOSQUE = 1 << 4,
    MODELO = 1 << 5,
};
struct t_parte {
    unsigned int parte;
    void (*corre)(t_corrida&);
};
static const t_parte PARTES[] = {
    {VISTAS, Parte_Vistas}, {LUZ, Parte_Luz},       {COSTE_LUZ, Parte_Coste_Luz},
    {COSTE, Parte_Coste},   {BOSQUE, Parte_Bosque}, {MODELO, Parte_Modelo},
};

// What each option of the command line runs, and whether a model file follows it; the first, no
// option, is the full run.
struct t_opcion {
    const char* opcion;
    unsigned int partes;
    bool rapido;
    bool con_modelo;
};
static const t_opcion OPCIONES[] = {
    {"", VISTAS | LUZ | COSTE_LUZ | COSTE | BOSQUE, false, false},
    {"--rapido", VISTAS | COSTE, true, false},
    {"--coste", COSTE, false, false},
    {"--vistas", VISTAS | LUZ, false, false},
    {"--luz", LUZ | COSTE_LUZ, false, false},
    {"--bosque", BOSQUE, false, false},
    {"--modelo", MODELO, true, true},
};

// The options the command line takes, as the usage line lists them.
static t_opciones_ordenes Nombres_Opciones() {
    t_opciones_ordenes nombres;
    for (const t_opcion& o : OPCIONES) {
        if (*o.opcion) nombres.nombres.push_back(o.opcion);
        if (o.con_modelo) nombres.con_archivo.push_back(o.opcion);
    }
    return nombres;
}

// The row of OPCIONES for the option given (the full run for none).
static const t_opcion& Opcion(const std::string& dada) {
    for (const t_opcion& o : OPCIONES)
        if (dada == o.opcion) return o;
    return OPCIONES[0];
}

int main(int argc, char* argv[]) {
    const t_opciones_ordenes nombres = Nombres_Opciones();
    t_ordenes ordenes;
    if (!Lee_Ordenes(argc, argv, nombres, ordenes) || !Prepara_Salida(ordenes.dir, nombres))
        return ESTADO_USO;
    const t_opcion& opcion = Opcion(ordenes.opcion);
    // Before SDL starts, which would otherwise turn the two signals into a quit event that
    // nothing here reads.
    Para_Con_Senales();

    // As the demonstration starts, so that the costs are the program's.
    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    // Read before any work, so that a bad file costs nothing; it says why on its one line.
    c_modelo* modelo = opcion.con_modelo ? new c_modelo : nullptr;
    if (modelo &&
        (!modelo->carga(ordenes.archivo) || !Comprueba_Modelo(*modelo, ordenes.archivo))) {
        delete modelo;
        delete sdl;
        return 1;
    }
    t_laboratorio lab;
    Abre_Laboratorio(lab, sdl);
    std::vector<t_tecnica> tecnicas = Tecnicas_Demostracion(lab);
    t_tecnicas_por_vista por_vista;
    Abre_Tecnicas_Por_Vista(lab, por_vista, tecnicas);
    Tecnicas_Reiluminadas(lab, tecnicas);
    Escribe_Tecnicas(tecnicas, ordenes.dir);
    t_corrida corrida = {&lab,          &tecnicas, &por_vista,     ordenes.dir,
                         opcion.rapido, modelo,    ordenes.archivo};
    for (const t_parte& p : PARTES)
        if (opcion.partes & p.parte) p.corre(corrida);
    Cierra_Tecnicas_Por_Vista(por_vista);
    delete modelo;
    Cierra_Laboratorio(lab);
    delete sdl;
    return 0;
}
