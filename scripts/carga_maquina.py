"""The machine's load while figures were measured, and the verdicts it allows.

A wall-clock figure measured while other work shared the cores says more about that work than
about the program: a frame waits for a core, a period stretches. So a report judges what it can
on processor time, which the waits do not count, and on the least of several rounds, the figure
that repeats (a round only takes longer than its own work); and for a target that only the wall
clock can judge (the pacing, the start-up a user waits through) it writes "not measured: the
machine was busy (load L on C cores)" rather than "not met". The load is read from copies of
/proc/loadavg taken before, during and after the run.

Used by scripts/informe_rendimiento.py (and its test, tests/informes/).
"""
import glob
import os

# A reading taken while the benchmarks run counts them too: one runnable thread (the renderer
# draws in the program's thread).
CARGA_PROPIA = 1.0
# Half a process of slack over the cores: the virtual display and the shell come and go.
HOLGURA = 0.5


def lee_carga(ruta):
    """The three load averages (1, 5 and 15 minutes) of a copy of /proc/loadavg, or None."""
    try:
        with open(ruta) as f:
            campos = f.read().split()
        return [float(x) for x in campos[:3]]
    except (OSError, ValueError):
        return None


class Carga:
    """The load of a run: the readings before, during and after it, and the cores."""

    def __init__(self, antes, durante, despues, nucleos):
        self.antes = antes        # [1, 5, 15 min] before the run, or None
        self.durante = durante    # 1-minute figures read between the steps of the run
        self.despues = despues    # [1, 5, 15 min] after the run, or None
        self.nucleos = nucleos

    def pico(self):
        """The highest 1-minute figure of the run, the run's own thread counted: the load the
        wall-clock figures met at worst. None without readings."""
        lecturas = list(self.durante)
        if self.despues:
            lecturas.append(self.despues[0])
        if self.antes:
            lecturas.append(self.antes[0] + CARGA_PROPIA)
        return max(lecturas) if lecturas else None

    def ocupada(self):
        """Whether other work kept a runnable process waiting for a core at some point of the
        run: the highest figure above the cores and the slack. Without readings the machine is
        taken as busy, since nothing shows that it was not."""
        pico = self.pico()
        return pico is None or pico > self.nucleos + HOLGURA

    def texto(self):
        """One sentence stating the load."""
        def tres(c):
            return " ".join("%.2f" % x for x in c) if c else "?"
        pico = self.pico()
        return ("Load average (1, 5, 15 min) before the run: %s; after it: %s; the highest "
                "1-minute figure read during it, the run's own thread counted: %s, on %d cores "
                "(%s)."
                % (tres(self.antes), tres(self.despues), "?" if pico is None else "%.2f" % pico,
                   self.nucleos,
                   "busy: other work shared the cores, and the wall-clock targets are not judged"
                   if self.ocupada() else "quiet"))


def lee_cargas(figuras, nucleos=None):
    """The Carga of a run whose figures are in the folder: carga_antes.txt, carga_despues.txt
    and every carga_durante_*.txt, read in the order of their names."""
    durante = []
    for ruta in sorted(glob.glob(os.path.join(figuras, "carga_durante_*.txt"))):
        c = lee_carga(ruta)
        if c:
            durante.append(c[0])
    return Carga(lee_carga(os.path.join(figuras, "carga_antes.txt")), durante,
                 lee_carga(os.path.join(figuras, "carga_despues.txt")),
                 nucleos or os.cpu_count() or 1)


def no_medido(carga):
    """The verdict of a wall-clock target on a busy machine."""
    return "not measured: the machine was busy (load %.1f on %d cores)" % (carga.pico() or 0,
                                                                          carga.nucleos)


def veredicto(cumplido, carga, reloj):
    """The verdict of a target: met or not met; for a target judged by the wall clock (reloj),
    not measured when the load made its figures meaningless."""
    if reloj and carga.ocupada():
        return no_medido(carga)
    return "met" if cumplido else "**not met**"


def minimo(valores):
    """The least of several rounds, leaving out the rounds that have no figure."""
    presentes = [v for v in valores if v is not None]
    return min(presentes) if presentes else None
