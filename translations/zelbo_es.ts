<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>CardButton</name>
    <message>
        <source>Card %1, row %2, column %3</source>
        <translation>Carta %1, fila %2, columna %3</translation>
    </message>
    <message>
        <source>found</source>
        <translation>encontrada</translation>
    </message>
    <message>
        <source>picked</source>
        <translation>elegida</translation>
    </message>
    <message>
        <source>face down</source>
        <translation>boca abajo</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>Game</name>
    <message>
        <source>Computer</source>
        <translation>Ordenador</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>How to play</source>
        <translation>Cómo jugar</translation>
    </message>
    <message>
        <source>The face-down cards hide pairs: the two cards of a pair play the same sound. Pick a card to hear it, then pick a second one. If both play the same sound, they are a pair and stay found; if not, remember where each sound lies and try again.</source>
        <translation>Las cartas boca abajo esconden parejas: las dos cartas de una pareja suenan igual. Elige una carta para oírla y luego elige otra. Si las dos suenan igual, forman pareja y quedan encontradas; si no, recuerda dónde está cada sonido y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Type your name, choose the time (%1 seconds) and press Play / Jugar. Find every pair before the time runs out; a win fast enough enters your time among the ten best. End / Fin gives up the game.</source>
        <translation>Escribe tu nombre, elige el tiempo (%1 segundos) y pulsa Play / Jugar. Encuentra todas las parejas antes de que se acabe el tiempo; si ganas con un tiempo lo bastante bueno, entrará entre los diez mejores. End / Fin abandona la partida.</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Teclas</translation>
    </message>
    <message>
        <source>Tab and Shift+Tab: move between the controls.</source>
        <translation>Tab y Mayús+Tab: pasan de un control a otro.</translation>
    </message>
    <message>
        <source>Arrow keys: move across the cards; they wrap at the edges.</source>
        <translation>Flechas: recorren las cartas; desde un borde pasan al lado opuesto.</translation>
    </message>
    <message>
        <source>Space: press the focused button or pick the focused card; Enter picks a card too.</source>
        <translation>Espacio: pulsa el botón que tiene el foco o elige la carta que lo tiene; Intro también elige una carta.</translation>
    </message>
    <message>
        <source>F1: this help.</source>
        <translation>F1: esta ayuda.</translation>
    </message>
    <message>
        <source>F2: the seconds left and the pairs found, said by your screen reader.</source>
        <translation>F2: los segundos que quedan y las parejas encontradas, dichos por tu lector de pantalla.</translation>
    </message>
    <message>
        <source>It also chooses where the sounds are heard: left to right, each card from its column, the first on the left and the last on the right (best with headphones), or centred, the same in both ears.</source>
        <translation>También elige dónde se oyen los sonidos: de izquierda a derecha, cada carta desde su columna, la primera a la izquierda y la última a la derecha (mejor con auriculares), o centrado, igual en los dos oídos.</translation>
    </message>
    <message>
        <source>Escape: close this window.</source>
        <translation>Escape: cierra esta ventana.</translation>
    </message>
    <message>
        <source>Boards and sounds</source>
        <translation>Tableros y sonidos</translation>
    </message>
    <message>
        <source>Options / Opciones chooses the board, %1 pairs (%2 is the classic board), and the sounds the cards play: the classic sounds, musical notes, instruments, or your own sounds (My sounds). Neither can change during a game.</source>
        <translation>Options / Opciones elige el tablero, de %1 parejas (el de %2 es el clásico), y los sonidos de las cartas: los sonidos clásicos, notas musicales, instrumentos o tus propios sonidos (Mis sonidos). Ninguna de las dos cosas se puede cambiar durante una partida.</translation>
    </message>
    <message>
        <source>Your files</source>
        <translation>Tus archivos</translation>
    </message>
    <message>
        <source>Records, one file for each board: %1</source>
        <translation>Récords, un archivo por tablero: %1</translation>
    </message>
    <message>
        <source>Your own sounds, the files 01.dat to %1.dat: %2</source>
        <translation>Tus propios sonidos, los archivos 01.dat a %1.dat: %2</translation>
    </message>
    <message>
        <source>Your name, time, board and sounds for the next start: %1</source>
        <translation>Tu nombre, tiempo, tablero y sonidos para la próxima vez: %1</translation>
    </message>
    <message>
        <source>Zelbo %1. Free software under the MIT licence.</source>
        <translation>Zelbo %1. Software libre con licencia MIT.</translation>
    </message>
    <message>
        <source>The rules, the keys and where your files are. Escape closes it.</source>
        <translation>Las reglas, las teclas y dónde están tus archivos. Escape la cierra.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 o %2</translation>
    </message>
    <message>
        <source>To play with no clock, tick no limit in Options / Opciones. The count then shows the seconds played and there is no bar; the game ends when every pair is found or with End / Fin, and says the seconds played and the picks it took. Its time enters no records. F2 says the seconds played and the pairs found.</source>
        <translation>Para jugar sin reloj, marca sin límite en Options / Opciones. El contador muestra entonces los segundos jugados y no hay barra; la partida termina cuando encuentras todas las parejas o con End / Fin, y dice los segundos jugados y las cartas elegidas. Su tiempo no entra en los récords. F2 dice los segundos jugados y las parejas encontradas.</translation>
    </message>
    <message>
        <source>To play together, choose who plays in Options / Opciones: up to four seats, the first player being the name on the main window, and the computer (easy, medium or hard) if you like. The seats take turns: who finds a pair plays again, who misses passes the turn. Such a game has no clock and enters no records. The seats and their pairs show at the bottom, the one playing marked with an arrow; F2 says whose turn it is and the score. When every pair is found, the most pairs win.</source>
        <translation>Para jugar en compañía, elige quién juega en Options / Opciones: hasta cuatro puestos, el primero con el nombre de la ventana principal, y si quieres el ordenador (fácil, medio o difícil). Los puestos juegan por turnos: quien encuentra una pareja vuelve a jugar, quien falla pasa el turno. Esta partida no tiene reloj ni entra en los récords. Los puestos y sus parejas se ven abajo, con una flecha ante el que juega; F2 dice a quién le toca y los puntos. Cuando se encuentran todas las parejas, gana quien tiene más.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Free software, MIT License - zelbo.example.org</source>
        <translation>Software libre, licencia MIT - zelbo.example.org</translation>
    </message>
    <message>
        <source>Time to play</source>
        <translation>Tiempo de juego</translation>
    </message>
    <message>
        <source>Well done!</source>
        <translation>¡Muy bien!</translation>
    </message>
    <message>
        <source>Your time is over</source>
        <translation>Se acabó el tiempo</translation>
    </message>
    <message>
        <source>Seconds left: %1</source>
        <translation>Segundos restantes: %1</translation>
    </message>
    <message>
        <source>Find the %1 pairs of cards by their sounds. Press F2 at any time for the seconds left and the pairs found. Press F1 for how to play.</source>
        <translation>Encuentra las %1 parejas de cartas por su sonido. Pulsa F2 en cualquier momento para saber los segundos que quedan y las parejas encontradas. Pulsa F1 para saber cómo jugar.</translation>
    </message>
    <message>
        <source>The records could not be read, so your time was not saved.</source>
        <translation>No se pudieron leer los récords, así que tu tiempo no se guardó.</translation>
    </message>
    <message>
        <source>Your time could not be saved in the records.</source>
        <translation>Tu tiempo no se pudo guardar en los récords.</translation>
    </message>
    <message>
        <source>Seconds played: %1</source>
        <translation>Segundos jugados: %1</translation>
    </message>
    <message>
        <source>Time played: %1 s - Picks: %2</source>
        <translation>Tiempo jugado: %1 s - Cartas elegidas: %2</translation>
    </message>
    <message>
        <source>Players taking turns play with no clock.</source>
        <translation>Por turnos se juega sin reloj.</translation>
    </message>
    <message>
        <source>%1, pairs: %2, playing now</source>
        <translation>%1, parejas: %2, juega ahora</translation>
    </message>
    <message>
        <source>%1, pairs: %2</source>
        <translation>%1, parejas: %2</translation>
    </message>
    <message>
        <source>%1 Seconds</source>
        <comment>a duration&apos;s option, as a screen reader says it</comment>
        <translation>%1 segundos</translation>
    </message>
</context>
<context>
    <name>Narrator</name>
    <message>
        <source>Card %1 picked.</source>
        <translation>Carta %1 elegida.</translation>
    </message>
    <message>
        <source>Game started: %1 seconds.</source>
        <translation>Empieza la partida: %1 segundos.</translation>
    </message>
    <message>
        <source>%1 seconds left.</source>
        <translation>Quedan %1 segundos.</translation>
    </message>
    <message>
        <source>You won in %1 seconds</source>
        <translation>Has ganado en %1 segundos</translation>
    </message>
    <message>
        <source>%1, but your time could not be saved in the records.</source>
        <translation>%1, pero tu tiempo no se pudo guardar en los récords.</translation>
    </message>
    <message>
        <source>%1, place %2 in the records.</source>
        <translation>%1, puesto %2 en los récords.</translation>
    </message>
    <message>
        <source>%1, not fast enough for the records.</source>
        <translation>%1, pero no basta para entrar en los récords.</translation>
    </message>
    <message>
        <source>Time is up: %1 of %2 pairs found.</source>
        <translation>Se acabó el tiempo: %1 de %2 parejas encontradas.</translation>
    </message>
    <message>
        <source>Game ended: %1 of %2 pairs found.</source>
        <translation>Partida terminada: %1 de %2 parejas encontradas.</translation>
    </message>
    <message>
        <source>No game running.</source>
        <translation>No hay ninguna partida en curso.</translation>
    </message>
    <message>
        <source>%1 seconds left, %2 of %3 pairs found.</source>
        <translation>Quedan %1 segundos, %2 de %3 parejas encontradas.</translation>
    </message>
    <message>
        <source>Game started, with no time limit.</source>
        <translation>Empieza la partida, sin límite de tiempo.</translation>
    </message>
    <message>
        <source>%1 seconds played, %2 of %3 pairs found.</source>
        <translation>%1 segundos jugados, %2 de %3 parejas encontradas.</translation>
    </message>
    <message>
        <source>You found every pair in %1 seconds. Picks: %2.</source>
        <translation>Has encontrado todas las parejas en %1 segundos. Cartas elegidas: %2.</translation>
    </message>
    <message>
        <source>Game ended after %1 seconds: %2 of %3 pairs found. Picks: %4.</source>
        <translation>Partida terminada tras %1 segundos: %2 de %3 parejas encontradas. Cartas elegidas: %4.</translation>
    </message>
    <message>
        <source>Pair found: %1, %2 of %3.</source>
        <translation>Pareja encontrada: %1, %2 de %3.</translation>
    </message>
    <message>
        <source>Game started, in turns: %1.</source>
        <translation>Empieza la partida, por turnos: %1.</translation>
    </message>
    <message>
        <source>%1 found a pair: %2.</source>
        <translation>%1 encontró una pareja: %2.</translation>
    </message>
    <message>
        <source>%1 seconds played.</source>
        <translation>%1 segundos jugados.</translation>
    </message>
    <message>
        <source>Score: %1.</source>
        <translation>Puntos: %1.</translation>
    </message>
    <message>
        <source>%1&apos;s turn.</source>
        <translation>Turno de %1.</translation>
    </message>
    <message>
        <source>Game ended.</source>
        <translation>Partida terminada.</translation>
    </message>
    <message>
        <source>%1 wins!</source>
        <translation>Gana %1.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 y %2</translation>
    </message>
    <message>
        <source>A tie between %1.</source>
        <translation>Empate entre %1.</translation>
    </message>
</context>
<context>
    <name>OptionsWindow</name>
    <message>
        <source>Board</source>
        <translation>Tablero</translation>
    </message>
    <message>
        <source>%1 pairs (%2 × %3)</source>
        <translation>%1 parejas (%2 × %3)</translation>
    </message>
    <message>
        <source>Where the sounds are heard</source>
        <translation>Dónde se oyen los sonidos</translation>
    </message>
    <message>
        <source>left to right</source>
        <translation>de izquierda a derecha</translation>
    </message>
    <message>
        <source>centred</source>
        <translation>centrado</translation>
    </message>
    <message>
        <source>Each card is heard from its column, the first on the left and the last on the right</source>
        <translation>Cada carta se oye desde su columna: la primera a la izquierda y la última a la derecha</translation>
    </message>
    <message>
        <source>Every card is heard alike in both ears</source>
        <translation>Todas las cartas se oyen igual en los dos oídos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>These sounds of %1 cannot be played; their cards play the alert instead:</source>
        <translation>Estos sonidos de %1 no se pueden reproducir; en su lugar, sus cartas hacen sonar la alerta:</translation>
    </message>
    <message>
        <source>Choose a folder with the sounds 01.dat to 12.dat</source>
        <translation>Elige una carpeta con los sonidos 01.dat a 12.dat</translation>
    </message>
    <message>
        <source>The folder %1 was not taken, and the sounds stay as they were. These of its files cannot be played:</source>
        <translation>La carpeta %1 no se ha usado y los sonidos siguen como estaban. Estos archivos suyos no se pueden reproducir:</translation>
    </message>
    <message numerus="yes">
        <source>Folder not taken: %n sound(s) cannot be played.</source>
        <translation>
            <numerusform>Carpeta no usada: %n sonido no se puede reproducir.</numerusform>
            <numerusform>Carpeta no usada: %n sonidos no se pueden reproducir.</numerusform>
        </translation>
    </message>
    <message>
        <source>(no folder chosen yet)</source>
        <translation>(aún no se ha elegido ninguna carpeta)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Sonidos</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Clásico</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>My sounds</source>
        <translation>Mis sonidos</translation>
    </message>
    <message>
        <source>Choose folder…</source>
        <translation>Elegir carpeta…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message>
        <source>Time to play</source>
        <translation>Tiempo de juego</translation>
    </message>
    <message>
        <source>no limit</source>
        <translation>sin límite</translation>
    </message>
    <message>
        <source>Instruments</source>
        <translation>Instrumentos</translation>
    </message>
    <message>
        <source>Who plays</source>
        <translation>Quién juega</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Jugadores</translation>
    </message>
    <message>
        <source>&amp;Players:</source>
        <translation>&amp;Jugadores:</translation>
    </message>
    <message>
        <source>Name of player %1</source>
        <translation>Nombre del jugador %1</translation>
    </message>
    <message>
        <source>Player %1:</source>
        <translation>Jugador %1:</translation>
    </message>
    <message>
        <source>off</source>
        <translation>no juega</translation>
    </message>
    <message>
        <source>easy</source>
        <translation>fácil</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>medio</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>difícil</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordenador</translation>
    </message>
    <message>
        <source>&amp;Computer:</source>
        <translation>&amp;Ordenador:</translation>
    </message>
    <message>
        <source>Player %1</source>
        <translation>Jugador%1</translation>
    </message>
    <message>
        <source>At most %1 seats: with fewer players, the computer can play too.</source>
        <translation>Como mucho %1 puestos: con menos jugadores, el ordenador también puede jugar.</translation>
    </message>
    <message>
        <source>Only the first %1 seconds of these sounds play: %2.</source>
        <translation>De estos sonidos solo suenan los primeros %1 segundos: %2.</translation>
    </message>
</context>
<context>
    <name>RecordsWindow</name>
    <message>
        <source>%1 pairs</source>
        <translation>%1 parejas</translation>
    </message>
    <message>
        <source>Records unreadable</source>
        <translation>Récords ilegibles</translation>
    </message>
    <message>
        <source>The records could not be reset.

%1: %2</source>
        <translation>No se pudieron borrar los récords.

%1: %2</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>Not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
</context>
<context>
    <name>SoundSet</name>
    <message>
        <source>sound %1</source>
        <translation>sonido %1</translation>
    </message>
    <message>
        <source>bell</source>
        <translation>campana</translation>
    </message>
    <message>
        <source>bird</source>
        <translation>pájaro</translation>
    </message>
    <message>
        <source>plucked string</source>
        <translation>cuerda pulsada</translation>
    </message>
    <message>
        <source>drums</source>
        <translation>tambores</translation>
    </message>
    <message>
        <source>singing voice</source>
        <translation>voz que canta</translation>
    </message>
    <message>
        <source>flute trill</source>
        <translation>trino de flauta</translation>
    </message>
    <message>
        <source>jaw harp</source>
        <translation>birimbao</translation>
    </message>
    <message>
        <source>marimba</source>
        <translation>marimba</translation>
    </message>
    <message>
        <source>laser</source>
        <translation>láser</translation>
    </message>
    <message>
        <source>wood block</source>
        <translation>caja china</translation>
    </message>
    <message>
        <source>organ</source>
        <translation>órgano</translation>
    </message>
    <message>
        <source>fanfare</source>
        <translation>fanfarria</translation>
    </message>
    <message>
        <source>C4</source>
        <translation>do4</translation>
    </message>
    <message>
        <source>D4</source>
        <translation>re4</translation>
    </message>
    <message>
        <source>E4</source>
        <translation>mi4</translation>
    </message>
    <message>
        <source>G4</source>
        <translation>sol4</translation>
    </message>
    <message>
        <source>A4</source>
        <translation>la4</translation>
    </message>
    <message>
        <source>C5</source>
        <translation>do5</translation>
    </message>
    <message>
        <source>D5</source>
        <translation>re5</translation>
    </message>
    <message>
        <source>E5</source>
        <translation>mi5</translation>
    </message>
    <message>
        <source>G5</source>
        <translation>sol5</translation>
    </message>
    <message>
        <source>A5</source>
        <translation>la5</translation>
    </message>
    <message>
        <source>C6</source>
        <translation>do6</translation>
    </message>
    <message>
        <source>D6</source>
        <translation>re6</translation>
    </message>
    <message>
        <source>piano</source>
        <translation>piano</translation>
    </message>
    <message>
        <source>violin</source>
        <translation>violín</translation>
    </message>
    <message>
        <source>trumpet</source>
        <translation>trompeta</translation>
    </message>
    <message>
        <source>flute</source>
        <translation>flauta</translation>
    </message>
    <message>
        <source>guitar</source>
        <translation>guitarra</translation>
    </message>
    <message>
        <source>drum kit</source>
        <translation>batería</translation>
    </message>
    <message>
        <source>xylophone</source>
        <translation>xilófono</translation>
    </message>
    <message>
        <source>clarinet</source>
        <translation>clarinete</translation>
    </message>
    <message>
        <source>harp</source>
        <translation>arpa</translation>
    </message>
    <message>
        <source>cello</source>
        <translation>violonchelo</translation>
    </message>
    <message>
        <source>accordion</source>
        <translation>acordeón</translation>
    </message>
</context>
<context>
    <name>SoundSets</name>
    <message>
        <source>the game&apos;s sound decoder (libsndfile) is not installed</source>
        <translation>el decodificador de sonido del juego (libsndfile) no está instalado</translation>
    </message>
    <message>
        <source>it could not be read (%1)</source>
        <translation>no se pudo leer (%1)</translation>
    </message>
    <message>
        <source>not a sound in a format the game reads</source>
        <translation>no es un sonido en un formato que el juego lea</translation>
    </message>
    <message>
        <source>a damaged sound file (%1)</source>
        <translation>es un archivo de sonido dañado (%1)</translation>
    </message>
    <message>
        <source>its rate, %L1 Hz, is below %L2 Hz</source>
        <translation>su frecuencia de muestreo, %L1 Hz, es inferior a %L2 Hz</translation>
    </message>
    <message>
        <source>its rate, %L1 Hz, is above %L2 Hz</source>
        <translation>su frecuencia de muestreo, %L1 Hz, es superior a %L2 Hz</translation>
    </message>
    <message>
        <source>it has %1 channels, and a sound may have at most %2</source>
        <translation>tiene %1 canales, y un sonido puede tener como mucho %2</translation>
    </message>
    <message>
        <source>it claims more sound than the file holds (cut short, or damaged)</source>
        <translation>dice tener más sonido del que guarda el archivo (cortado o dañado)</translation>
    </message>
    <message>
        <source>no whole frame of sound in it</source>
        <translation>no contiene ninguna muestra de sonido completa</translation>
    </message>
    <message>
        <source>there was not enough memory to load it</source>
        <translation>no hubo memoria suficiente para cargarlo</translation>
    </message>
    <message>
        <source>it could not be converted for the sound output (%1)</source>
        <translation>no se pudo convertir para la salida de sonido (%1)</translation>
    </message>
</context>
</TS>
