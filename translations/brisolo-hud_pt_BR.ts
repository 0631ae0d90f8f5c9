<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>Potência</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>Frequência cardíaca</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>Cadência</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>Treino: alvo, intervalo, próximo</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>Tempo, velocidade, distância</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>Potência</translation>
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
        <translation>Cadência</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>PAUSADO</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>Alvo</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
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
        <translation>Mostrar ou ocultar o HUD</translation>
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
        <translation>Este ambiente de trabalho não permite que um programa peça uma tecla por conta própria. Associe o comando
brisolo-hud --toggle a uma tecla nas configurações de teclado do ambiente:

GNOME: Configurações › Teclado › Ver e personalizar atalhos › Atalhos personalizados
KDE Plasma: Configurações do sistema › Atalhos › Adicionar novo › Comando ou script
Xfce: Configurações › Teclado › Atalhos de aplicativos
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>Mostrar ou ocultar com uma tecla</translation>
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
        <translation>Leve</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>Quase invisível</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>Pequeno</translation>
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
        <translation>Muito grande</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>Pedalando: mostrando os números</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Aguardando uma pedalada no Brisolo…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Sair do Brisolo HUD</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>Bloquear posição</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>Ocultar até a próxima pedalada</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>Mostrar agora (para posicionar)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>Mostrar ou ocultar com uma tecla…</translation>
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
        <translation>Tela</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>Compartilhar com software de transmissão</translation>
    </message>
</context>
</TS>
