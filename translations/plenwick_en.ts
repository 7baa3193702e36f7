<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Plenwick</name>
    <message>
        <source>範囲を設定してください</source>
        <translation>Please select a range.</translation>
    </message>
    <message>
        <source>メモリが不足しています。</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>マップサイズが不正です。</source>
        <translation>The map size is invalid.</translation>
    </message>
    <message>
        <source>チップサイズが不正です。</source>
        <translation>The chip size is invalid.</translation>
    </message>
    <message>
        <source>BMPファイルが見つかりません</source>
        <translation>The BMP file cannot be found.</translation>
    </message>
    <message>
        <source>BMPファイルを読み込めません</source>
        <translation>The BMP file cannot be read.</translation>
    </message>
    <message>
        <source>マップの幅と高さは 1 から 65536 まで、マスの数は 16777216 までです。</source>
        <translation>Map width and height go from 1 to 65536, with at most 16777216 cells.</translation>
    </message>
    <message>
        <source>チップの幅と高さは 1 から 1024 までです。</source>
        <translation>Chip width and height go from 1 to 1024.</translation>
    </message>
    <message>
        <source>画像が大きすぎます。</source>
        <translation>The picture is too large.</translation>
    </message>
    <message>
        <source>ファイル形式が未対応です。</source>
        <translation>This file format is not supported.</translation>
    </message>
    <message>
        <source>チップ画像が開かれていないため、BMPファイルに書き出せません。</source>
        <translation>No chip set is open, so the map cannot be written as a BMP file.</translation>
    </message>
    <message>
        <source>チップ画像のパスをマップファイルに書き込めません。</source>
        <translation>The chip set&apos;s path cannot be written into the map file.</translation>
    </message>
    <message>
        <source>マップが大きすぎます。</source>
        <translation>The map is too large.</translation>
    </message>
    <message>
        <source>チップサイズが大きすぎます。</source>
        <translation>The chip size is too large.</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>ファイルを開けません</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>ファイルに書き込めません</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ツール</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>カウント方向</source>
        <translation>Count direction</translation>
    </message>
    <message>
        <source>拡大・縮小</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>新規作成	Ctrl+N(&amp;N)</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>新規にファイルを作成</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>新規ファイル</source>
        <translation>New</translation>
    </message>
    <message>
        <source>開く...	Ctrl+O(&amp;O)</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>既存のファイルを開く</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>上書き保存	Ctrl+S(&amp;S)</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>作業中のファイルを上書きして保存</source>
        <translation>Save the active file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>作業中のファイルを新しい名前で保存</source>
        <translation>Save the active file under a new name</translation>
    </message>
    <message>
        <source>名前をつけて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent file</translation>
    </message>
    <message>
        <source>指定のファイルを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>アプリケーションを終了し、ファイルの保存を指示</source>
        <translation>Quit the application; prompts to save the file</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>元に戻す	Ctrl+Z(&amp;U)</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>直前に行った動作を元に戻す</source>
        <translation>Undo the last action</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>切り取り	Ctrl+X(&amp;T)</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>選択範囲を切り取ってクリップボードに保存</source>
        <translation>Cut the selection and put it on the clipboard</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>コピー	Ctrl+C(&amp;C)</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>選択範囲をコピーしてクリップボードに保存</source>
        <translation>Copy the selection and put it on the clipboard</translation>
    </message>
    <message>
        <source>貼り付け	Ctrl+V(&amp;P)</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>クリップボードの内容を貼り付け</source>
        <translation>Insert the clipboard&apos;s contents</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>マップサイズ変更</source>
        <translation>Map size</translation>
    </message>
    <message>
        <source>チップサイズ変更</source>
        <translation>Chip size</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>ツール バー(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ツール バーの 表示/非表示</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>ツール バーの表示切り替え</source>
        <translation>Toggle toolbar</translation>
    </message>
    <message>
        <source>ステータス バー(&amp;S)</source>
        <translation>&amp;Status bar</translation>
    </message>
    <message>
        <source>ステータス バーの 表示/非表示</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>ステータス バーの表示切り替え</source>
        <translation>Toggle status bar</translation>
    </message>
    <message>
        <source>範囲選択</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>範囲選択（矩形）</source>
        <translation>Select rectangle</translation>
    </message>
    <message>
        <source>ペン</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>ペン（矩形）</source>
        <translation>Rectangle pen</translation>
    </message>
    <message>
        <source>塗りつぶし</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>スポイト</source>
        <translation>Eyedropper</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>選択解除</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>バージョン情報 Plenwick(&amp;A)...</source>
        <translation>&amp;About Plenwick...</translation>
    </message>
    <message>
        <source>プログラム情報、バージョン、著作権を表示します。</source>
        <translation>Display program information, version number and copyright</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>作業中のファイルを印刷</source>
        <translation>Print the active file</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>次のウィンドウに切り替える</source>
        <translation>Switch to the next window pane</translation>
    </message>
    <message>
        <source>次のペイン</source>
        <translation>Next pane</translation>
    </message>
    <message>
        <source>前のウィンドウに切り替える</source>
        <translation>Switch back to the previous window pane</translation>
    </message>
    <message>
        <source>前のペイン</source>
        <translation>Previous pane</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>バージョン情報 Plenwick</source>
        <translation>About Plenwick</translation>
    </message>
    <message>
        <source>タイル マップ エディタ</source>
        <translation>Tile map editor</translation>
    </message>
    <message>
        <source>パーツ画像</source>
        <translation>Chip set</translation>
    </message>
    <message>
        <source>やり直し	Ctrl+Y(&amp;R)</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>取り消した動作をやり直す</source>
        <translation>Redo the last action undone</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>パレットにないチップ %1 か所を空のセルとして書き出しました。</source>
        <translation>Cells written as empty because their chips lie outside the palette: %1.</translation>
    </message>
    <message>
        <source>追加のレイヤー %1 個</source>
        <translation>other layers: %1</translation>
    </message>
    <message>
        <source>オブジェクトレイヤー %1 個</source>
        <translation>object layers: %1</translation>
    </message>
    <message>
        <source>追加のタイルセット %1 個</source>
        <translation>other tilesets: %1</translation>
    </message>
    <message>
        <source>追加のタイルセットのタイル %1 か所</source>
        <translation>cells with tiles of other tilesets: %1</translation>
    </message>
    <message>
        <source>チップ画像にないタイル %1 か所</source>
        <translation>cells with tiles outside the chip set: %1</translation>
    </message>
    <message>
        <source>反転フラグ %1 か所</source>
        <translation>flip flags: %1</translation>
    </message>
    <message>
        <source>プロパティ %1 個</source>
        <translation>properties: %1</translation>
    </message>
    <message>
        <source>タイルごとの設定 %1 個</source>
        <translation>per-tile settings: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>; </translation>
    </message>
    <message>
        <source>TMXマップの一部を読み込めませんでした: %1</source>
        <translation>Parts of the TMX map could not be loaded: %1</translation>
    </message>
    <message>
        <source>XMLの形式が正しくありません（%1）</source>
        <translation>The XML is not well formed (%1)</translation>
    </message>
    <message>
        <source>TMXマップを読み込めません: %1</source>
        <translation>Cannot load the TMX map: %1</translation>
    </message>
    <message>
        <source>map 要素がありません。</source>
        <translation>There is no map element.</translation>
    </message>
    <message>
        <source>orthogonal（直交）以外の向きのマップには対応していません。</source>
        <translation>Only orthogonal maps are supported.</translation>
    </message>
    <message>
        <source>無限マップには対応していません。</source>
        <translation>Infinite maps are not supported.</translation>
    </message>
    <message>
        <source>タイルセットがありません。</source>
        <translation>There is no tileset.</translation>
    </message>
    <message>
        <source>タイルレイヤーがありません。</source>
        <translation>There is no tile layer.</translation>
    </message>
    <message>
        <source>タイルセットの firstgid が正しくありません。</source>
        <translation>The tileset&apos;s firstgid is not valid.</translation>
    </message>
    <message>
        <source>タイルセットファイルの形式が正しくありません（%1）。</source>
        <translation>The tileset file is not valid (%1).</translation>
    </message>
    <message>
        <source>タイルセットファイルの形式が正しくありません。</source>
        <translation>The tileset file is not valid.</translation>
    </message>
    <message>
        <source>タイルセットのタイルの大きさがマップと異なります。</source>
        <translation>The tileset&apos;s tile size differs from the map&apos;s.</translation>
    </message>
    <message>
        <source>タイルの間や周りに余白のあるタイルセットはチップに切り分けられません。</source>
        <translation>A tileset with margin or spacing between its tiles cannot be cut into chips.</translation>
    </message>
    <message>
        <source>一枚の画像から切り出すタイルセットではありません。</source>
        <translation>The tileset is not cut from a single image.</translation>
    </message>
    <message>
        <source>タイルレイヤーの大きさがマップと異なります。</source>
        <translation>The tile layer&apos;s size differs from the map&apos;s.</translation>
    </message>
    <message>
        <source>タイルレイヤーにデータがありません。</source>
        <translation>The tile layer has no data.</translation>
    </message>
    <message>
        <source>タイルの数がマップの大きさと合いません。</source>
        <translation>The number of tiles does not match the map size.</translation>
    </message>
    <message>
        <source>CSV のデータは圧縮できません。</source>
        <translation>CSV data cannot be compressed.</translation>
    </message>
    <message>
        <source>CSV のデータが正しくありません。</source>
        <translation>The CSV data is not valid.</translation>
    </message>
    <message>
        <source>対応していないデータ形式です: %1</source>
        <translation>Unsupported data encoding: %1</translation>
    </message>
    <message>
        <source>対応していないデータ形式です。</source>
        <translation>Unsupported data encoding.</translation>
    </message>
    <message>
        <source>タイルの番号が正しくありません。</source>
        <translation>A tile number is not valid.</translation>
    </message>
    <message>
        <source>対応していない圧縮形式です: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>base64 のデータが正しくありません。</source>
        <translation>The base64 data is not valid.</translation>
    </message>
    <message>
        <source>圧縮されたデータを展開できません（壊れているか、マップより大きなデータです）。</source>
        <translation>The compressed data cannot be unpacked (it is damaged or larger than the map).</translation>
    </message>
    <message>
        <source>%1 行目: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>画像ファイルが見つかりません</source>
        <translation>The image file cannot be found.</translation>
    </message>
    <message>
        <source>画像ファイルを読み込めません</source>
        <translation>The image file cannot be read.</translation>
    </message>
    <message>
        <source>作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|画像ファイル(*.png;*.gif;*.jpg;*.jpeg;*.webp)|*.png;*.gif;*.jpg;*.jpeg;*.webp|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||</source>
        <translation>Plenwick maps (*.pwm)|*.pwm|TMX maps (*.tmx)|*.tmx|Bitmaps (*.bmp)|*.bmp|Images (*.png;*.gif;*.jpg;*.jpeg;*.webp)|*.png;*.gif;*.jpg;*.jpeg;*.webp|Text files (*.txt)|*.txt|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|PNG画像(*.png)|*.png|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||</source>
        <translation>Plenwick maps (*.pwm)|*.pwm|TMX maps (*.tmx)|*.tmx|Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png|Text files (*.txt)|*.txt|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>チップ画像が開かれていないため、PNGファイルに書き出せません。</source>
        <translation>No chip set is open, so the map cannot be written as a PNG file.</translation>
    </message>
    <message>
        <source>画像の幅か高さが0のため、PNGファイルに書き出せません。</source>
        <translation>The picture has no width or no height, so it cannot be written as a PNG file.</translation>
    </message>
    <message>
        <source>PNGファイルを作れません。</source>
        <translation>The PNG file cannot be made.</translation>
    </message>
    <message>
        <source>不透明度が 1 でないレイヤー %1 個</source>
        <translation>layers with opacity other than 1: %1</translation>
    </message>
    <message>
        <source>オフセットのあるレイヤー %1 個</source>
        <translation>layers with offsets: %1</translation>
    </message>
    <message>
        <source>色合いを付けたレイヤー %1 個</source>
        <translation>tinted layers: %1</translation>
    </message>
    <message>
        <source>XMLのエンティティには対応していません（%1 行目）。</source>
        <translation>XML entities are not supported (line %1).</translation>
    </message>
</context>
</TS>
