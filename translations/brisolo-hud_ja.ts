<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Blocks</name>
    <message>
        <source>Power</source>
        <translation>パワー</translation>
    </message>
    <message>
        <source>Heart rate</source>
        <translation>心拍数</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>ケイデンス</translation>
    </message>
    <message>
        <source>Workout: target, interval, next</source>
        <translation>ワークアウト: 目標、インターバル、次</translation>
    </message>
    <message>
        <source>Time, speed, distance</source>
        <translation>時間、速度、距離</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Power</source>
        <translation>パワー</translation>
    </message>
    <message>
        <source>W</source>
        <extracomment>unit of power, watts</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>HR</source>
        <extracomment>heart rate, short: the tile&apos;s name</extracomment>
        <translation>心拍</translation>
    </message>
    <message>
        <source>Cadence</source>
        <translation>ケイデンス</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <extracomment>over the whole card while the ride is paused; drawn as written</extracomment>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Target</source>
        <extracomment>the workout step&apos;s target power; drawn in capitals</extracomment>
        <translation>目標</translation>
    </message>
    <message>
        <source>Interval</source>
        <extracomment>time left in the workout&apos;s interval; drawn in capitals</extracomment>
        <translation>インターバル</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>the workout&apos;s next step; drawn in capitals</extracomment>
        <translation>次</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>time ridden</extracomment>
        <translation>時間</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>km/h</source>
        <extracomment>unit of speed</extracomment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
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
        <translation>HUD の表示/非表示を切り替え</translation>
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
        <translation>このデスクトップでは、プログラムが自分でキーを要求できません。コマンド
brisolo-hud --toggle をデスクトップのキーボード設定でキーに割り当ててください:

GNOME: 設定 › キーボード › ショートカットの表示とカスタマイズ › カスタムショートカット
KDE Plasma: システム設定 › ショートカット › 新規追加 › コマンドまたはスクリプト
Xfce: 設定 › キーボード › アプリケーションショートカット
sway, i3: bindsym $mod+h exec brisolo-hud --toggle</translation>
    </message>
    <message>
        <source>Show or hide with a key</source>
        <translation>キーで表示/非表示</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Solid</source>
        <extracomment>the card&apos;s background: how much of what is behind it shows through</extracomment>
        <translation>不透明</translation>
    </message>
    <message>
        <source>See-through</source>
        <translation>半透明</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>薄め</translation>
    </message>
    <message>
        <source>Barely there</source>
        <translation>ほぼ透明</translation>
    </message>
    <message>
        <source>Small</source>
        <extracomment>the card&apos;s size</extracomment>
        <translation>小</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Riding: showing the numbers</source>
        <translation>ライド中: 数値を表示しています</translation>
    </message>
    <message>
        <source>Waiting for a ride in Brisolo…</source>
        <translation>Brisolo でライドを待っています…</translation>
    </message>
    <message>
        <source>Quit Brisolo HUD</source>
        <translation>Brisolo HUD を終了</translation>
    </message>
    <message>
        <source>Lock in place</source>
        <translation>位置をロック</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Show</source>
        <extracomment>the submenu of the card&apos;s blocks, each checked while it is shown</extracomment>
        <translation>表示</translation>
    </message>
    <message>
        <source>Hide until the next ride</source>
        <translation>次のライドまで隠す</translation>
    </message>
    <message>
        <source>Show it now (to place it)</source>
        <translation>今すぐ表示 (配置用)</translation>
    </message>
    <message>
        <source>Show or hide with a key…</source>
        <translation>キーで表示/非表示…</translation>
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
        <translation>画面</translation>
    </message>
    <message>
        <source>Share with streaming software</source>
        <translation>配信ソフトと共有</translation>
    </message>
</context>
</TS>
