<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Vermogen</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Hartslag</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadans</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Training: doel, interval, volgende</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Tijd, snelheid, afstand</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Vermogen</translation>
    </message>
    <message>
        <source>W</source>
        <extracomment>unit of power, watts</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>HR</source>
        <extracomment>heart rate, short: the tile&apos;s name</extracomment>
        <translation>HS</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadans</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>GEPAUZEERD</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Doel</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Volgende</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Snelheid</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/u</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Afstand</translation>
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
        <translation>HUD tonen of verbergen</translation>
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
        <translation>Deze desktop laat een programma niet zelf om een toets vragen. Koppel de opdracht
brisolo-hud --toggle aan een toets in de toetsenbordinstellingen van de desktop:

GNOME: Instellingen › Toetsenbord › Sneltoetsen bekijken en aanpassen › Aangepaste sneltoetsen
KDE Plasma: Systeeminstellingen › Sneltoetsen › Nieuwe toevoegen › Commando of script
Xfce: Instellingen › Toetsenbord › Sneltoetsen voor toepassingen
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Tonen of verbergen met een toets</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Solid</source>
        <extracomment>the card&apos;s background: how much of what is behind it shows through</extracomment>
        <translation>Ondoorzichtig</translation>
    </message>
    <message>
        <source>See-through</source>
        <translation>Doorschijnend</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Nauwelijks zichtbaar</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normaal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groot</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Extra groot</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>Aan het fietsen: waarden worden getoond</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Wachten op een rit in Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Brisolo HUD afsluiten</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Positie vergrendelen</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Achtergrond</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Grootte</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Tonen</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Verbergen tot de volgende rit</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Nu tonen (om te plaatsen)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Tonen of verbergen met een toets…</translation>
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
        <translation>Scherm</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Delen met streamingsoftware</translation>
    </message>
</context>
</TS>
