// A test-only page: the shared widgets in each binder style, side by side,
// for looking at them in the program's web engine. Not part of the program.
import '../styles.css'
import './preview.css'

import { createRoot } from 'react-dom/client'

import { uiStrings } from '../strings'
import { FeedbackDialog } from '../widgets/FeedbackDialog'
import { DotsIcon } from '../widgets/icons'
import { InsidePages } from '../widgets/InsidePages'
import { Notice } from '../widgets/Notice'
import { FocusButton, PlacesContext, TopBar } from '../widgets/TopBar'

const places = { show: true, current: 'notebook' as const, toNotebook() {}, toBoard() {}, toFocus() {} }

function StyleBlock({ style, name }: { style: string; name: string }) {
  const menu = uiStrings.ui.cast.menu
  return (
    <section className="preview-style" data-notebook={style}>
      <h2 className="preview-name">{name}</h2>
      <PlacesContext.Provider value={places}>
        <TopBar status="WIP No. 03 · The Salt Letters" actions={<FocusButton />} />
        <div className="preview-notices">
          <div className="preview-fixed-box">
            <Notice message="Couldn't save: No space left on device (os error 28)" onDismiss={() => {}} />
          </div>
          <div className="preview-fixed-box">
            <Notice message={uiStrings.ui.files.saved} kind="info" onDismiss={() => {}} />
          </div>
        </div>
        <div className="preview-row">
          <div className="preview-leather binder-material">
            <div className="preview-band binder-band" />
          </div>
          <div className="preview-menu paper">
            <div className="card-menu preview-card-menu">
              <button type="button" className="card-menu-button" aria-expanded="true">
                <DotsIcon size={15} />
              </button>
            </div>
            <div className="card-menu-popup preview-static">
              <button type="button" className="is-danger">
                {menu.delete}
              </button>
            </div>
            <div className="card-menu-popup preview-static">
              <div className="card-menu-question">
                <p>{menu.confirmDelete.replace('{name}', 'Ann')}</p>
                <div className="card-menu-answers">
                  <button type="button">{menu.no}</button>
                  <button type="button" className="is-danger">
                    {menu.yes}
                  </button>
                </div>
              </div>
            </div>
          </div>
          <div className="preview-dialog-box">
            <FeedbackDialog onClose={() => {}} />
          </div>
        </div>
        <div className="preview-binder">
          <InsidePages
            page={2}
            onTab={() => {}}
            builtPages={[1, 2, 3, 4]}
            left={
              <>
                <p className="eyebrow">THE CAST</p>
                <p>Ann Lee, a harbour pilot who remembers every wreck.</p>
              </>
            }
            right={<p>What does she want more than anything?</p>}
            back={{ label: 'Story', onClick: () => {} }}
            next={{ label: 'World', onClick: () => {} }}
          />
        </div>
      </PlacesContext.Provider>
    </section>
  )
}

createRoot(document.getElementById('root')!).render(
  <div className="preview">
    {uiStrings.ui.start.styles.map((style) => (
      <StyleBlock key={style.id} style={style.id} name={style.name} />
    ))}
  </div>,
)
