<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Herzfrequenz</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Trittfrequenz</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Workout: Ziel, Intervall, Nächstes</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Zeit, Geschwindigkeit, Distanz</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>W</source>
        <extracomment>unit of power, watts</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>HR</source>
        <extracomment>heart rate, short: the tile&apos;s name</extracomment>
        <translation>HF</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Trittfrequenz</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>PAUSIERT</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Nächstes</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanz</translation>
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
        <translation>HUD ein- oder ausblenden</translation>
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
        <translation>Diese Arbeitsumgebung lässt ein Programm nicht selbst nach einer Taste fragen. Weisen Sie den Befehl
brisolo-hud --toggle in den Tastatureinstellungen der Arbeitsumgebung einer Taste zu:

GNOME: Einstellungen › Tastatur › Tastenkürzel anzeigen und anpassen › Eigene Tastenkürzel
KDE Plasma: Systemeinstellungen › Kurzbefehle › Neu hinzufügen › Befehl oder Skript
Xfce: Einstellungen › Tastatur › Tastenkürzel für Anwendungen
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Mit einer Taste ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Solid</source>
        <extracomment>the card&apos;s background: how much of what is behind it shows through</extracomment>
        <translation>Deckend</translation>
    </message>
    <message>
        <source>See-through</source>
        <translation>Durchscheinend</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Kaum sichtbar</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Sehr groß</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>Fahrt läuft: Werte werden angezeigt</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Warte auf eine Fahrt in Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Brisolo HUD beenden</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Position sperren</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Bis zur nächsten Fahrt ausblenden</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Jetzt anzeigen (zum Platzieren)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Mit einer Taste ein- oder ausblenden…</translation>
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
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Für Streaming-Software freigeben</translation>
    </message>
</context>
</TS>
