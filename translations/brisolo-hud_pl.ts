<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Moc</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Tętno</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Kadencja</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Trening: cel, interwał, następny</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Czas, prędkość, dystans</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Moc</translation>
    </message>
    <message>
        <source>W</source>
        <extracomment>unit of power, watts</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>HR</source>
        <extracomment>heart rate, short: the tile&apos;s name</extracomment>
        <translation>Tętno</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Kadencja</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>PAUZA</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Cel</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Interwał</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Następny</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Czas</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Prędkość</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Dystans</translation>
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
        <translation>Pokaż lub ukryj HUD</translation>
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
        <translation>To środowisko nie pozwala programowi samemu poprosić o klawisz. Przypisz polecenie
brisolo-hud --toggle do klawisza w ustawieniach klawiatury środowiska:

GNOME: Ustawienia › Klawiatura › Wyświetl i dostosuj skróty › Własne skróty
KDE Plasma: Ustawienia systemowe › Skróty › Dodaj nowy › Polecenie lub skrypt
Xfce: Ustawienia › Klawiatura › Skróty programów
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Pokaż lub ukryj klawiszem</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Solid</source>
        <extracomment>the card&apos;s background: how much of what is behind it shows through</extracomment>
        <translation>Nieprzezroczyste</translation>
    </message>
    <message>
        <source>See-through</source>
        <translation>Półprzezroczyste</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Lekkie</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Ledwo widoczne</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Mały</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normalny</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Duży</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Bardzo duży</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>Jazda: wyświetlanie wartości</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Oczekiwanie na jazdę w Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Zakończ Brisolo HUD</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Zablokuj położenie</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Tło</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Rozmiar</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Pokaż</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Ukryj do następnej jazdy</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Pokaż teraz (aby umieścić)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Pokaż lub ukryj klawiszem…</translation>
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
        <translation>Ekran</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Udostępnij programom do streamingu</translation>
    </message>
</context>
</TS>
