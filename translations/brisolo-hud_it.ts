<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Potenza</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Frequenza cardiaca</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadenza</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Allenamento: obiettivo, intervallo, successivo</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Tempo, velocità, distanza</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Potenza</translation>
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
        <translation>Cadenza</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>IN PAUSA</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Obiettivo</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Successivo</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocità</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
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
        <translation>Mostra o nascondi l’HUD</translation>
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
        <translation>Questo desktop non permette a un programma di chiedere da sé un tasto. Associa il comando
brisolo-hud --toggle a un tasto nelle impostazioni della tastiera del desktop:

GNOME: Impostazioni › Tastiera › Visualizza e personalizza scorciatoie › Scorciatoie personalizzate
KDE Plasma: Impostazioni di sistema › Scorciatoie › Aggiungi nuovo › Comando o script
Xfce: Impostazioni › Tastiera › Scorciatoie delle applicazioni
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Mostra o nascondi con un tasto</translation>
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
        <translation>Traslucido</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Leggero</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Appena visibile</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Molto grande</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>Uscita in corso: valori visualizzati</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>In attesa di un’uscita in Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Esci da Brisolo HUD</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Blocca la posizione</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Nascondi fino alla prossima uscita</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Mostra ora (per posizionarlo)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Mostra o nascondi con un tasto…</translation>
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
        <translation>Schermo</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Condividi con il software di streaming</translation>
    </message>
</context>
</TS>
