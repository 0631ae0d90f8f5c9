<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Potencia</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Frecuencia cardiaca</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadencia</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Entrenamiento: objetivo, intervalo, siguiente</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Tiempo, velocidad, distancia</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Potencia</translation>
    </message>
    <message>
        <source>W</source>
        <extracomment>unit of power, watts</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>HR</source>
        <extracomment>heart rate, short: the tile&apos;s name</extracomment>
        <translation>FC</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadencia</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>EN PAUSA</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Objetivo</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Tiempo</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>km</source>
        <extracomment>unit of distance</extracomment>
        <translation>km</translation>
    </message>
    <message>
        <source>kJ</source>
        <extracomment>unit of energy, kilojoules</extracomment>
        <translation>kJ</translation>
    </message>
</context>
<context>
    <name>GlobalShortcut</name>
    <message>
        <source>Show or hide the HUD</source>
        <translation>Mostrar u ocultar el HUD</translation>
    </message>
</context>
<context>
    <name>KeyHelp</name>
    <message>
        <source>This desktop does not let a program ask for a key of its own. Bind the command
brisolo-hud --toggle to a key in the desktop&apos;s keyboard settings:

GNOME: Settings › Keyboard › View and Customise Shortcuts › Custom Shortcuts
KDE Plasma: System Settings › Shortcuts › Add New › Command or Script
Xfce: Settings › Keyboard › Application Shortcuts
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</source>
        <extracomment>the desktops&apos; own names of their settings, as each shows them in this language; the commands stay as they are</extracomment>
        <translation>Este escritorio no permite que un programa pida una tecla por sí mismo. Asigne la orden
brisolo-hud --toggle a una tecla en la configuración del teclado del escritorio:

GNOME: Configuración › Teclado › Ver y personalizar los atajos › Atajos personalizados
KDE Plasma: Preferencias del sistema › Accesos rápidos › Añadir nuevo › Orden o guion
Xfce: Configuración › Teclado › Atajos de aplicaciones
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Mostrar u ocultar con una tecla</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Solid</source>
        <extracomment>the card&apos;s background: how much of what is behind it shows through</extracomment>
        <translation>Opaco</translation>
    </message>
    <message>
        <source>See-through</source>
        <translation>Translúcido</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Ligero</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Apenas visible</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Muy grande</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>En marcha: mostrando los datos</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Esperando una salida en Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Salir de Brisolo HUD</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Bloquear la posición</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Ocultar hasta la próxima salida</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Mostrar ahora (para colocarlo)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Mostrar u ocultar con una tecla…</translation>
    </message>
    <message>
        <source>%1 (%2×%3)</source>
        <translation>%1 (%2×%3)</translation>
    </message>
    <message>
        <source>%1, %2 (%3×%4)</source>
        <translation>%1, %2 (%3×%4)</translation>
    </message>
    <message>
        <source>Screen</source>
        <extracomment>the submenu of the screens the card can be put on</extracomment>
        <translation>Pantalla</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Compartir con software de streaming</translation>
    </message>
</context>
</TS>
