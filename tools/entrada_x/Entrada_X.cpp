// Entrada_X: XTest input and the window-close request.
#include "Entrada_X.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Time for the X server's events to reach the program's own connection after a sync.
static const int RETARDO_EVENTOS_MS = 30;

// Xlib's handler before ours, for the errors that are not ours to ignore.
static XErrorHandler manejador_previo = NULL;

// Ignores the errors of a driven window that has gone or is going: the program may close it at
// any moment, even in answer to the very event just sent (Escape pressed, then the release sent
// to a window that no longer exists), and SDL replaces its first window while it starts, so a
// window listed by XQueryTree can be gone before its name is read. Any other error is Xlib's to
// report, as usual.
static int Maneja_Error_X(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadMatch) return 0;
    return manejador_previo ? manejador_previo(d, e) : 0;
}

// Opens the display named by DISPLAY, or aborts the test program.
static Display* Abre_Pantalla() {
    if (manejador_previo == NULL) manejador_previo = XSetErrorHandler(Maneja_Error_X);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "cannot open the X display (DISPLAY=%s)\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "");
        abort();
    }
    return d;
}

// Ignores an X error instead of ending the process, as Xlib's default handler would.
static int Ignora_Error_X(Display*, XErrorEvent*) {
    return 0;
}

// The top-level window (a child of the root) whose name is titulo, or 0.
static Window Busca_Por_Nombre(Display* d, const std::string& titulo) {
    Window raiz, padre, *hijos = NULL;
    unsigned int n = 0;
    Window hallada = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &raiz, &padre, &hijos, &n)) return 0;
    // A window listed a moment ago may be gone by the time its name is asked for (the window of
    // a program that has just ended): that BadWindow only means it is not the one looked for.
    XSync(d, False);
    int (*anterior)(Display*, XErrorEvent*) = XSetErrorHandler(Ignora_Error_X);
    for (unsigned int i = 0; i < n && !hallada; i++) {
        char* nombre = NULL;
        if (XFetchName(d, hijos[i], &nombre) && nombre) {
            if (titulo == nombre) hallada = hijos[i];
            XFree(nombre);
        }
    }
    XSync(d, False);
    XSetErrorHandler(anterior);
    if (hijos) XFree(hijos);
    return hallada;
}

c_entrada_x::c_entrada_x(t_ventana_x ventana) : pantalla(Abre_Pantalla()), ventana(ventana) {}

c_entrada_x::c_entrada_x(const std::string& titulo, double segundos) : pantalla(Abre_Pantalla()) {
    auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!(ventana = Busca_Por_Nombre(pantalla, titulo)) &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

c_entrada_x::~c_entrada_x() {
    XCloseDisplay(pantalla);
}

void c_entrada_x::mueve(int x, int y) {
    int rx = 0, ry = 0;
    Window hijo;
    XTranslateCoordinates(pantalla, ventana, DefaultRootWindow(pantalla), x, y, &rx, &ry, &hijo);
    XTestFakeMotionEvent(pantalla, DefaultScreen(pantalla), rx, ry, CurrentTime);
    sincroniza();
}

void c_entrada_x::tecla(unsigned long keysym, bool pulsada) {
    // Keys go to the focus window; without a window manager nobody else gives it the focus.
    XSetInputFocus(pantalla, ventana, RevertToPointerRoot, CurrentTime);
    KeyCode codigo = XKeysymToKeycode(pantalla, keysym);
    XTestFakeKeyEvent(pantalla, codigo, pulsada ? True : False, CurrentTime);
    sincroniza();
}

void c_entrada_x::pulsa(unsigned long keysym) {
    tecla(keysym, true);
    tecla(keysym, false);
}

void c_entrada_x::boton(int n, bool pulsado) {
    XTestFakeButtonEvent(pantalla, n, pulsado ? True : False, CurrentTime);
    sincroniza();
}

void c_entrada_x::foco(bool en_ventana) {
    XSetInputFocus(pantalla, en_ventana ? ventana : None, RevertToNone, CurrentTime);
    sincroniza();
}

void c_entrada_x::cierra() {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = ventana;
    e.xclient.message_type = XInternAtom(pantalla, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(pantalla, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(pantalla, ventana, False, NoEventMask, &e);
    sincroniza();
}

void c_entrada_x::mata() {
    XKillClient(pantalla, ventana);
    XSync(pantalla, False);
}

void c_entrada_x::sincroniza() {
    XSync(pantalla, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(RETARDO_EVENTOS_MS));
}

std::vector<unsigned long> c_entrada_x::lee_filas(int fila, int filas) {
    std::vector<unsigned long> pixeles;
    XWindowAttributes atributos;
    if (!XGetWindowAttributes(pantalla, ventana, &atributos)) return pixeles;
    // A window that is closing mid-read answers with an error, which leaves the rows empty.
    XErrorHandler anterior = XSetErrorHandler(Ignora_Error_X);
    XImage* imagen = XGetImage(pantalla, ventana, 0, fila, static_cast<unsigned>(atributos.width),
                               static_cast<unsigned>(filas), AllPlanes, ZPixmap);
    XSync(pantalla, False);
    XSetErrorHandler(anterior);
    if (imagen == nullptr) return pixeles;
    for (int y = 0; y < filas; y++)
        for (int x = 0; x < atributos.width; x++)
            pixeles.push_back(XGetPixel(imagen, x, y));
    XDestroyImage(imagen);
    return pixeles;
}

int c_entrada_x::espera_cambios(int fila, int filas, int cambios, double segundos) {
    auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    std::vector<unsigned long> antes = lee_filas(fila, filas);
    int vistos = 0;
    while (vistos < cambios && std::chrono::steady_clock::now() < limite) {
        // Polled: X has no event for a window's contents changing.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<unsigned long> ahora = lee_filas(fila, filas);
        if (ahora.empty()) break;
        if (ahora != antes) vistos++;
        antes.swap(ahora);
    }
    return vistos;
}
